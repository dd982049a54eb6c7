#pragma once

#include <string>
#include <vector>

#include "speech/ClipPlayer.h"

namespace brimbel::testing {

// Remembers the clips it was asked to play instead of playing them.
class RecordingClipPlayer : public ClipPlayer {
 public:
  void PlayClip(std::string_view name) override { played.emplace_back(name); }
  void Stop() override {}

  std::vector<std::string> played;
};

}  // namespace brimbel::testing
