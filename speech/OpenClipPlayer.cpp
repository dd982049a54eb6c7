/*
 * Gathers the paths for the player; when the executable's folder is unknown, even the own clip
 * folder is left out and every sentence is silent.
 */
#include "speech/OpenClipPlayer.h"

#include "speech/ClipFolder.h"

namespace brimbel {

std::unique_ptr<ModuleClipPlayer> OpenClipPlayer() {
  const std::optional<std::filesystem::path> executableDir = ExecutableDir();
  if (!executableDir) return std::make_unique<ModuleClipPlayer>(std::nullopt, std::nullopt);
  return std::make_unique<ModuleClipPlayer>(FindSoundModule(*executableDir),
                                            FindClipFolder(*executableDir), OwnClipFolder());
}

}  // namespace brimbel
