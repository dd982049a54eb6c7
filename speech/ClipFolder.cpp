#include "speech/ClipFolder.h"

#include <system_error>

namespace brimbel {

std::optional<std::filesystem::path> FindClipFolder(const std::filesystem::path& executableDir) {
  const std::filesystem::path candidates[] = {
      executableDir / "clips",
      executableDir / ".." / "share" / "brimbel" / "clips",
  };
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_directory(candidate, error)) return candidate.lexically_normal();
  }
  return std::nullopt;
}

}  // namespace brimbel
