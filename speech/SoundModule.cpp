#include "speech/SoundModule.h"

#include "speech/SoundClipPlayer.h"

extern "C" __attribute__((visibility("default"))) brimbel::ClipPlayer* brimbel_open_sound_player(
    const char* clipFolder) {
  return new brimbel::SoundClipPlayer(clipFolder);
}
