/*
 * Makes the sound player behind an unmangled C name, so that a lookup by string finds it.
 */
#include "speech/SoundModule.h"

#include "brimbel_sound_export.h"
#include "speech/SoundClipPlayer.h"

extern "C" BRIMBEL_SOUND_EXPORT brimbel::ClipPlayer* brimbel_open_sound_player(
    const std::filesystem::path::value_type* clipFolder,
    const std::filesystem::path::value_type* ownClipFolder) {
  // clipFolder becomes a path unchecked, so only ownClipFolder may be null.
  return new brimbel::SoundClipPlayer(
      clipFolder, ownClipFolder != nullptr ? std::optional<std::filesystem::path>(ownClipFolder)
                                           : std::nullopt);
}
