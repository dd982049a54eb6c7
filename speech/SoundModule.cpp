#include "speech/SoundModule.h"

#include "speech/SdlClipPlayer.h"

extern "C" __attribute__((visibility("default"))) brimbel::ClipPlayer* brimbel_open_sound_player(
    const char* clipFolder) {
  return new brimbel::SdlClipPlayer(clipFolder);
}
