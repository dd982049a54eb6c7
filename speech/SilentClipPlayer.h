#pragma once

#include "speech/ClipPlayer.h"

namespace brimbel {

// Plays nothing: the drill goes on in silence when no sound device can be had.
class SilentClipPlayer : public ClipPlayer {
 public:
  void PlaySentence(std::vector<std::string_view>, SentenceEnd end) override { ReportEnded(end); }
  void GetReady() override {}
  void Stop() override {}
};

}  // namespace brimbel
