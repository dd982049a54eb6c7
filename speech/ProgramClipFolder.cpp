/*
 * Searches for the clips from the folder SDL reports; the path copies SDL's string before that is
 * freed.
 */
#include "speech/ProgramClipFolder.h"

#include <SDL.h>

#include "speech/ClipFolder.h"

namespace brimbel {

std::optional<std::filesystem::path> ProgramClipFolder() {
  char* basePath = SDL_GetBasePath();
  if (basePath == nullptr) return std::nullopt;
  const std::filesystem::path executableDir(basePath);
  SDL_free(basePath);
  return FindClipFolder(executableDir);
}

}  // namespace brimbel
