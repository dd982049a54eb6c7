#include "speech/OpenClipPlayer.h"

#include "speech/ClipFolder.h"
#include "speech/ModuleClipPlayer.h"
#include "speech/SilentClipPlayer.h"

namespace brimbel {

std::unique_ptr<ClipPlayer> OpenClipPlayer() {
  const std::optional<std::filesystem::path> executableDir = ExecutableDir();
  if (!executableDir) return std::make_unique<SilentClipPlayer>();
  const std::optional<std::filesystem::path> module = FindSoundModule(*executableDir);
  const std::optional<std::filesystem::path> clipFolder = FindClipFolder(*executableDir);
  if (!module || !clipFolder) return std::make_unique<SilentClipPlayer>();
  return OpenClipPlayer(*module, *clipFolder);
}

std::unique_ptr<ClipPlayer> OpenClipPlayer(const std::filesystem::path& soundModule,
                                           const std::filesystem::path& clipFolder) {
  return std::make_unique<ModuleClipPlayer>(soundModule, clipFolder);
}

}  // namespace brimbel
