#pragma once

#include <string>
#include <utility>
#include <vector>

#include "speech/ClipPlayer.h"

namespace brimbel::testing {

// Keeps each sentence going until the test ends it or the player is stopped, so a test can
// act while a sentence is being spoken. The end is reported on the thread that ends it.
class HeldClipPlayer : public ClipPlayer {
 public:
  void PlaySentence(std::vector<std::string_view> clips, SentenceEnd end) override {
    ++sentences;
    played.insert(played.end(), clips.begin(), clips.end());
    if (stopped) return ReportEnded(end);
    held_.push_back(std::move(end));
  }
  void GetReady() override {}
  void Stop() override {
    stopped = true;
    EndSentences();
  }

  void EndSentences() {
    std::vector<SentenceEnd> held = std::move(held_);
    held_.clear();
    for (const SentenceEnd& end : held) ReportEnded(end);
  }
  bool Speaking() const { return !held_.empty(); }

  int sentences = 0;
  bool stopped = false;
  std::vector<std::string> played;

 private:
  std::vector<SentenceEnd> held_;
};

}  // namespace brimbel::testing
