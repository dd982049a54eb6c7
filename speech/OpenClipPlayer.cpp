#include "speech/OpenClipPlayer.h"

#include "speech/ProgramClipFolder.h"
#include "speech/SdlClipPlayer.h"
#include "speech/SilentClipPlayer.h"

namespace brimbel {

std::unique_ptr<ClipPlayer> OpenClipPlayer() {
  const std::optional<std::filesystem::path> clipFolder = ProgramClipFolder();
  if (!clipFolder) return std::make_unique<SilentClipPlayer>();
  return OpenClipPlayer(*clipFolder);
}

std::unique_ptr<ClipPlayer> OpenClipPlayer(const std::filesystem::path& clipFolder) {
  return std::make_unique<SdlClipPlayer>(clipFolder);
}

}  // namespace brimbel
