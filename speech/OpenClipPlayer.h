#pragma once

#include <filesystem>
#include <memory>

#include "speech/ClipPlayer.h"

namespace brimbel {

// The program's clip player: plays the clips of the program's own clip folder, found from the
// executable's location, through the sound device. Returns at once; the device is opened in
// the background. Without a clip folder or a device the player is silent.
std::unique_ptr<ClipPlayer> OpenClipPlayer();

// The same with the clips of an explicit folder.
std::unique_ptr<ClipPlayer> OpenClipPlayer(const std::filesystem::path& clipFolder);

}  // namespace brimbel
