#pragma once

#include <cstddef>
#include <vector>

#include "speech/ClipLimits.h"
#include "speech/SentenceSamples.h"

namespace brimbel::testing {

// What DecodeClip may hand the player: nothing, or at most the longest clip (the resampler may
// add a sample or two beyond the length the decoder checked).
inline bool IsSaneDecodedClip(const std::vector<SentenceSample>& samples) {
  return samples.size() <= static_cast<std::size_t>(kMaxClipSeconds + 1) * kSentenceRate;
}

}  // namespace brimbel::testing
