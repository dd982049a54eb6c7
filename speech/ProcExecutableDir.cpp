/*
 * Finds the executable's folder through the /proc/self/exe link; a failed read gives nullopt, not
 * an exception.
 */
#include <system_error>

#include "speech/ClipFolder.h"

namespace brimbel {

std::optional<std::filesystem::path> ExecutableDir() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return executable.parent_path();
}

}  // namespace brimbel
