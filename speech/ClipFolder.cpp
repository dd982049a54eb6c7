/*
 * Finds the program's clips and sound module by trying fixed places relative to the executable's
 * folder. Both searches go through FirstOf, which takes the first candidate that passes the given
 * test, so the order of the list is the order of preference.
 */
#include "speech/ClipFolder.h"

#include <initializer_list>
#include <system_error>

namespace brimbel {
namespace {

template <typename Wanted>
std::optional<std::filesystem::path> FirstOf(
    std::initializer_list<std::filesystem::path> candidates, Wanted wanted) {
  for (const std::filesystem::path& candidate : candidates) {
    // The error_code overloads do not throw, so a path that cannot be examined counts as no match
    // and the search goes on.
    std::error_code error;
    // Resolves ".." in the text alone, without the disk: "bin/../share/brimbel/clips" becomes
    // "share/brimbel/clips".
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
  return FirstOf(
      {executableDir / BRIMBEL_SOUND_MODULE_NAME,
       executableDir / ".." / BRIMBEL_INSTALL_LIBDIR / "brimbel" / BRIMBEL_SOUND_MODULE_NAME},
      [](const std::filesystem::path& path, std::error_code& error) {
        return std::filesystem::is_regular_file(path, error);
      });
}

std::optional<std::filesystem::path> ProgramClipFolder() {
  const std::optional<std::filesystem::path> executableDir = ExecutableDir();
  if (!executableDir) return std::nullopt;
  return FindClipFolder(*executableDir);
}

}  // namespace brimbel
