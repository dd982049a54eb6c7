#pragma once

namespace brimbel {

class ClipPlayer;

// The one entry of the sound module: a new player of the clips in the folder given, which the
// caller owns. Looked up by this name with dlsym.
inline constexpr const char* kOpenSoundPlayerSymbol = "brimbel_open_sound_player";
using OpenSoundPlayerFunction = ClipPlayer* (*)(const char* clipFolder);

}  // namespace brimbel
