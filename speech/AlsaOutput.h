#pragma once

#include <atomic>

#include "speech/SoundOutput.h"

namespace brimbel {

// Plays sentences straight to the sound card through ALSA, for a machine that runs no sound
// server. The device is opened for each sentence with a buffer that holds the whole sentence
// where the card allows it, and otherwise is kept filled, without gaps, as the card takes
// samples; it is closed once the sentence has played. ALSA's own complaints, about a missing
// card for one, are kept off stderr.
class AlsaOutput : public SoundOutput {
 public:
  AlsaOutput();

  PlayOutcome Play(std::span<const SentenceSample> sentence,
                   const std::function<void()>& handedOver) override;
  // The card is opened for each sentence alone: held open while a problem waits, it would be
  // kept from every other program.
  void GetReady() override {}
  void Stop() override { stopped_ = true; }

 private:
  std::atomic<bool> stopped_ = false;
};

}  // namespace brimbel
