#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brimbel {

// The format every clip is converted to and every sentence is played in: the clips' own.
inline constexpr int kSentenceRate = 22050;
inline constexpr int kSentenceChannels = 1;
using SentenceSample = std::int16_t;

// Below this a sample is silence: -50 dB of full scale.
inline constexpr SentenceSample kSilenceLevel = 104;
// Kept of the silence before the first word, so that the word's own onset is never cut: 5 ms.
inline constexpr std::size_t kLeadFrames = kSentenceRate / 200;

// Where a clip's first word begins, less the lead kept before it; 0 for a clip with no silence
// before its first word, and the clip's length for a clip that is silence throughout.
std::size_t SoundStart(std::span<const SentenceSample> clip);

// A sentence's samples, clip after clip with nothing between them. The sentence begins at its
// first word: the first clip's silence before it is left out. Every later clip is kept whole, so
// the pauses between words stay as recorded.
std::vector<SentenceSample> JoinSentence(std::span<const std::span<const SentenceSample>> clips);

}  // namespace brimbel
