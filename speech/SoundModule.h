#pragma once

#include <filesystem>

namespace brimbel {

class ClipPlayer;

// The one entry of the sound module: a new player of the clips in the clip folder, each taken
// from the own clip folder instead where it plays there (none when ownClipFolder is null), which
// the caller owns. Exported under this name.
inline constexpr const char* kOpenSoundPlayerSymbol = "brimbel_open_sound_player";
using OpenSoundPlayerFunction =
    ClipPlayer* (*)(const std::filesystem::path::value_type* clipFolder,
                    const std::filesystem::path::value_type* ownClipFolder);

// Loads the module the system's way and finds its entry: nullptr if either fails. The module
// stays loaded until the process ends. One file for each way: DlopenSoundModule.cpp,
// LoadLibrarySoundModule.cpp.
OpenSoundPlayerFunction LoadSoundModule(const std::filesystem::path& module);

}  // namespace brimbel
