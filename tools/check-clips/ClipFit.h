#pragma once

#include <span>
#include <string>
#include <vector>

#include "speech/SentenceSamples.h"

namespace brimbel {

// How a clip sits in a sentence: the silence before and after its word and the word's loudness.
// Mid-sentence these are what make a recording of one's own sound wrong beside the shipped
// clips: a long silence is a pause in the sentence, and a word far louder or quieter than its
// neighbours stands out.
struct ClipFit {
  double leadSeconds = 0;
  double trailSeconds = 0;
  double wordRmsDb = 0;
};

// Measured on the clip as the player plays it. Silence is whatever stays 30 dB below the clip's
// peak, and never less than the player's own silence level, so that a room's hum in a home
// recording counts as silence too.
ClipFit MeasureFit(std::span<const SentenceSample> clip);

// What the shipped clips span: their longest silences and the range of their loudness.
class ShippedFit {
 public:
  void Add(const ClipFit& fit);
  // For a clip of one's own, one line for each way it would stand out; none when it fits.
  std::vector<std::string> Warnings(const ClipFit& own) const;

 private:
  bool any_ = false;
  ClipFit longest_;
  double quietestDb_ = 0;
  double loudestDb_ = 0;
};

}  // namespace brimbel
