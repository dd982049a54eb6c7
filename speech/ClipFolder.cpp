#include "speech/ClipFolder.h"

#include <initializer_list>
#include <system_error>

namespace brimbel {
namespace {

constexpr const char* kSoundModuleName = "libbrimbel-sound.so";

template <typename Wanted>
std::optional<std::filesystem::path> FirstOf(
    std::initializer_list<std::filesystem::path> candidates, Wanted wanted) {
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code error;
    if (wanted(candidate, error)) return candidate.lexically_normal();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> FindClipFolder(const std::filesystem::path& executableDir) {
  return FirstOf({executableDir / "clips", executableDir / ".." / "share" / "brimbel" / "clips"},
                 [](const std::filesystem::path& path, std::error_code& error) {
                   return std::filesystem::is_directory(path, error);
                 });
}

std::optional<std::filesystem::path> FindSoundModule(const std::filesystem::path& executableDir) {
  return FirstOf({executableDir / kSoundModuleName,
                  executableDir / ".." / BRIMBEL_INSTALL_LIBDIR / "brimbel" / kSoundModuleName},
                 [](const std::filesystem::path& path, std::error_code& error) {
                   return std::filesystem::is_regular_file(path, error);
                 });
}

std::optional<std::filesystem::path> ExecutableDir() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return executable.parent_path();
}

std::optional<std::filesystem::path> ProgramClipFolder() {
  const std::optional<std::filesystem::path> executableDir = ExecutableDir();
  if (!executableDir) return std::nullopt;
  return FindClipFolder(*executableDir);
}

}  // namespace brimbel
