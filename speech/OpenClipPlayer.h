#pragma once

#include <memory>

#include "speech/ModuleClipPlayer.h"

namespace brimbel {

// The program's clip player: plays the clips of the program's own clip folder, found from the
// executable's location, each replaced by a parent's own recording where one in OwnClipFolder
// plays, through the sound module found the same way. Both folders are looked up once, here, and
// their clips read once, as the module's player starts. The module, which brings in the sound
// libraries, is loaded in the background from StartLoading on, so that the caller can keep it
// off the window's way to its first paint. Without a clip folder, a module or a device the
// player is silent.
std::unique_ptr<ModuleClipPlayer> OpenClipPlayer();

}  // namespace brimbel
