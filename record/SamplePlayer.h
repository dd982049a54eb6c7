#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "record/OwnedThread.h"
#include "speech/SentenceSamples.h"
#include "speech/SoundOutput.h"

namespace brimbel {

// Plays one run of samples at a time, a take or a shipped word, through the player's outputs:
// the sound server, or the card where no server answers. Each run plays on a thread of its own;
// a new run, or Stop, cuts the one playing. Nothing is reported back: playing is only heard.
class SamplePlayer {
 public:
  using OutputMaker = std::function<std::unique_ptr<SoundOutput>()>;

  explicit SamplePlayer(std::vector<OutputMaker> outputs);
  SamplePlayer(const SamplePlayer&) = delete;
  SamplePlayer& operator=(const SamplePlayer&) = delete;
  ~SamplePlayer();

  void Play(std::vector<SentenceSample> samples);
  void Stop();

 private:
  struct Run;

  std::vector<OutputMaker> outputs_;
  std::shared_ptr<Run> run_;
  OwnedThread thread_;
};

}  // namespace brimbel
