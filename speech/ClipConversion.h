#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "speech/SentenceSamples.h"

namespace brimbel {

// A clip's samples as read, interleaved at the clip's own rate: 16-bit for encodings of at most
// 16 bits, 32-bit float within full scale for the others.
using ClipSamples = std::variant<std::vector<std::int16_t>, std::vector<float>>;

// The clip in the sentence format: its channels mixed to one, its rate changed with
// libsamplerate's band-limited converter, 16-bit. A clip already in that format is handed back
// as it is. Empty when the converter fails.
std::vector<SentenceSample> ToSentenceFormat(ClipSamples samples, int rate, int channels);

}  // namespace brimbel
