#include <cstdlib>

#include "speech/ClipFolder.h"

namespace brimbel {
namespace {

// An environment variable naming a folder: the XDG rules ignore one that is empty or relative.
std::optional<std::filesystem::path> AbsoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr) return std::nullopt;
  std::filesystem::path folder(value);
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

}  // namespace

std::optional<std::filesystem::path> OwnClipFolder() {
  std::optional<std::filesystem::path> data = AbsoluteFolder("XDG_DATA_HOME");
  if (!data) {
    const std::optional<std::filesystem::path> home = AbsoluteFolder("HOME");
    if (!home) return std::nullopt;
    data = *home / ".local" / "share";
  }
  return (*data / "brimbel" / "my-clips").lexically_normal();
}

}  // namespace brimbel
