#include "speech/OpenClipPlayer.h"

#include <SDL.h>

#include "speech/ClipFolder.h"
#include "speech/SdlClipPlayer.h"
#include "speech/SilentClipPlayer.h"

namespace brimbel {

std::unique_ptr<ClipPlayer> OpenClipPlayer() {
  char* basePath = SDL_GetBasePath();
  if (basePath == nullptr) return std::make_unique<SilentClipPlayer>();
  const std::filesystem::path executableDir(basePath);
  SDL_free(basePath);
  const std::optional<std::filesystem::path> clipFolder = FindClipFolder(executableDir);
  if (!clipFolder) return std::make_unique<SilentClipPlayer>();
  return OpenClipPlayer(*clipFolder);
}

std::unique_ptr<ClipPlayer> OpenClipPlayer(const std::filesystem::path& clipFolder) {
  return std::make_unique<SdlClipPlayer>(clipFolder);
}

}  // namespace brimbel
