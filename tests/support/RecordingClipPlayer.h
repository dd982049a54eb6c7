#pragma once

#include <string>
#include <vector>

#include "speech/ClipPlayer.h"

namespace brimbel::testing {

// Remembers the clips it was asked to play instead of playing them, and reports each sentence
// ended at once.
class RecordingClipPlayer : public ClipPlayer {
 public:
  void PlaySentence(std::vector<std::string_view> clips, SentenceEnd end) override {
    played.insert(played.end(), clips.begin(), clips.end());
    ReportEnded(end);
  }
  void GetReady() override { ++readied; }
  void Stop() override {}

  std::vector<std::string> played;
  // How often the player was told to get ready for a sentence.
  int readied = 0;
};

}  // namespace brimbel::testing
