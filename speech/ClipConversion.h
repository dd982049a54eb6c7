#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "speech/SentenceSamples.h"

struct SRC_STATE_tag;

namespace brimbel {

// A clip's samples as read, interleaved at the clip's own rate: 16-bit for encodings of at most
// 16 bits, 32-bit float within full scale for the others.
using ClipSamples = std::variant<std::vector<std::int16_t>, std::vector<float>>;

// Brings a clip to the sentence format a block of samples at a time, so that a clip at a high
// rate needs no more memory than its result and a block: its channels mixed to one, its rate
// changed with libsamplerate's band-limited converter, 16-bit. A clip already in that format
// is taken as it is. From 88.2 kHz up the rate is first halved, once or twice, by a short
// half-band filter: libsamplerate's work grows with the ratio it bridges, and a clip at 192 kHz
// would otherwise cost it four times what one at 48 kHz does.
class SentenceConverter {
 public:
  SentenceConverter(int rate, int channels);
  SentenceConverter(const SentenceConverter&) = delete;
  SentenceConverter& operator=(const SentenceConverter&) = delete;
  ~SentenceConverter();

  // Room for the clip's frames at its own rate, so that the result is allocated once.
  void Expect(std::int64_t frames);
  // The next whole frames, interleaved, 16-bit or float within full scale.
  void Add(std::span<const std::int16_t> frames);
  void Add(std::span<const float> frames);
  // The clip in the sentence format; empty when the converter failed.
  std::vector<SentenceSample> Finish();

 private:
  // Halves the rate of a stream of mono samples, with no delay: each output sample stands where
  // every second input sample stood.
  class HalfRate {
   public:
    void Add(std::span<const float> in, std::vector<float>& out);
    void Finish(std::vector<float>& out);

   private:
    std::vector<float> window_;
    std::size_t next_ = 0;
  };

  template <typename Sample>
  void Mix(std::span<const Sample> frames, float fullScale);
  void Resample(std::span<const float> mono, bool last);

  int rate_;
  int channels_;
  double ratio_;
  SRC_STATE_tag* resampler_ = nullptr;
  bool failed_ = false;
  std::vector<HalfRate> halvings_;
  std::vector<float> mono_;
  std::vector<float> halved_;
  std::vector<float> converted_;
  std::vector<SentenceSample> result_;
};

// The clip in the sentence format, as SentenceConverter makes it. Empty when the converter fails.
std::vector<SentenceSample> ToSentenceFormat(ClipSamples samples, int rate, int channels);

}  // namespace brimbel
