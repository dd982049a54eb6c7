#pragma once

#include "speech/ClipPlayer.h"

namespace brimbel {

// Plays nothing: the drill goes on in silence when no sound device can be had.
class SilentClipPlayer : public ClipPlayer {
 public:
  void PlayClip(std::string_view) override {}
  void Stop() override {}
};

}  // namespace brimbel
