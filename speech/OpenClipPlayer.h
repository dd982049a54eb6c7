#pragma once

#include <filesystem>
#include <memory>

#include "speech/ClipPlayer.h"

namespace brimbel {

// The program's clip player: plays the clips of the program's own clip folder, found from the
// executable's location, through the sound module found the same way. Returns at once: the
// module, which brings in SDL and the sound libraries, is loaded in the background, off the
// window's way to its first paint. Without a clip folder, a module or a device the player is
// silent.
std::unique_ptr<ClipPlayer> OpenClipPlayer();

// The same with an explicit module and clip folder.
std::unique_ptr<ClipPlayer> OpenClipPlayer(const std::filesystem::path& soundModule,
                                           const std::filesystem::path& clipFolder);

}  // namespace brimbel
