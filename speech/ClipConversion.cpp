/*
 * Turns a clip of either sample type into 16-bit mono at the sentence rate. ToSentenceFormat
 * passes a matching 16-bit vector straight through; anything else goes through MixedToMono as
 * float, then Resampled, then back to 16-bit. A converter failure travels as an empty vector and
 * so ends as an empty result. Rate and channels must be positive, since both are used as divisors.
 */
#include "speech/ClipConversion.h"

#include <samplerate.h>

#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace brimbel {
namespace {

// Mono at full scale ±1, as libsamplerate takes it.
std::vector<float> MixedToMono(const ClipSamples& samples, int channels) {
  return std::visit(
      [channels](const auto& interleaved) {
        using Sample = typename std::decay_t<decltype(interleaved)>::value_type;
        // One factor both normalises and averages the channels, so a mix cannot exceed full scale:
        // 16-bit stereo samples 16384 and 0 sum to 16384, and 16384 / 65536 gives 0.25.
        const float scale =
            (std::is_same_v<Sample, float> ? 1.0f : 1.0f / 32768) / static_cast<float>(channels);
        const auto width = static_cast<std::size_t>(channels);
        // Integer division drops an incomplete last frame: 5 stereo samples make 2 frames.
        std::vector<float> mono(interleaved.size() / width);
        for (std::size_t frame = 0; frame < mono.size(); ++frame) {
          float sum = 0;
          for (std::size_t channel = 0; channel < width; ++channel) {
            sum += static_cast<float>(interleaved[frame * width + channel]);
          }
          mono[frame] = sum * scale;
        }
        return mono;
      },
      samples);
}

std::vector<float> Resampled(std::vector<float> mono, int rate) {
  if (rate == kSentenceRate) return mono;
  const double ratio = static_cast<double>(kSentenceRate) / rate;
  // Rounded up with one frame to spare: 3 frames at a ratio of 2.5 get room for 9. This is only
  // capacity; the resize below cuts it to what the converter really produced.
  std::vector<float> out(
      static_cast<std::size_t>(std::ceil(static_cast<double>(mono.size()) * ratio)) + 1);
  SRC_DATA conversion{};
  conversion.data_in = mono.data();
  conversion.input_frames = static_cast<long>(mono.size());
  conversion.data_out = out.data();
  conversion.output_frames = static_cast<long>(out.size());
  conversion.src_ratio = ratio;
  conversion.end_of_input = 1;
  // The fastest of the band-limited converters: it keeps 80% of the band, all a voice needs.
  if (src_simple(&conversion, SRC_SINC_FASTEST, 1) != 0) return {};
  out.resize(static_cast<std::size_t>(conversion.output_frames_gen));
  return out;
}

}  // namespace

std::vector<SentenceSample> ToSentenceFormat(ClipSamples samples, int rate, int channels) {
  auto* ready = std::get_if<std::vector<SentenceSample>>(&samples);
  if (ready != nullptr && rate == kSentenceRate && channels == kSentenceChannels) {
    return std::move(*ready);
  }
  const std::vector<float> converted = Resampled(MixedToMono(samples, channels), rate);
  std::vector<SentenceSample> out(converted.size());
  // Rounds, and clips what the converter's ringing took beyond full scale.
  src_float_to_short_array(converted.data(), out.data(), static_cast<int>(converted.size()));
  return out;
}

}  // namespace brimbel
