#include "speech/ClipConversion.h"

#include <samplerate.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <type_traits>
#include <utility>

namespace brimbel {
namespace {

constexpr std::size_t kBlockSamples = 4096;

// The half-band filter's reach either side of its centre: 23 taps, of which only the centre and
// the six pairs at odd distances are not zero.
constexpr std::size_t kHalfReach = 11;
constexpr std::size_t kHalfPairs = (kHalfReach + 1) / 2;

// Halving is worth it while the halved rate still holds the sentence rate's band twice over;
// below that the filter would have to be far longer to keep the voice's band and stop what folds
// back into it.
constexpr double kLowestRateToHalve = 4.0 * kSentenceRate;

struct HalfBand {
  float centre = 0;
  // At odd distances from the centre, nearest first.
  std::array<float, kHalfPairs> pairs{};
};

// A windowed sinc at half the band, with a Kaiser window (beta 9): from 88.2 kHz
// up it keeps everything below 10 kHz to within 0.001 dB and stops, 88 dB down, all that the
// halving would fold back below 11 kHz. Its gain at 0 Hz is one.
const HalfBand& TheHalfBand() {
  static const HalfBand band = [] {
    constexpr double kBeta = 9.0;
    const double reach = kHalfReach + 1;
    const auto kaiser = [&](double n) {
      const double x = n / reach;
      return std::cyl_bessel_i(0.0, kBeta * std::sqrt(1 - x * x)) / std::cyl_bessel_i(0.0, kBeta);
    };
    std::array<double, kHalfPairs> taps{};
    double sum = 0.5;
    for (std::size_t i = 0; i < taps.size(); ++i) {
      const double n = static_cast<double>(2 * i + 1);
      taps[i] = std::sin(std::numbers::pi * n / 2) / (std::numbers::pi * n) * kaiser(n);
      sum += 2 * taps[i];
    }
    HalfBand normalised;
    normalised.centre = static_cast<float>(0.5 / sum);
    for (std::size_t i = 0; i < taps.size(); ++i) {
      normalised.pairs[i] = static_cast<float>(taps[i] / sum);
    }
    return normalised;
  }();
  return band;
}

}  // namespace

void SentenceConverter::HalfRate::Add(std::span<const float> in, std::vector<float>& out) {
  const HalfBand& band = TheHalfBand();
  // Silence before the first sample, so that the first output stands where it does.
  if (window_.empty()) {
    window_.assign(kHalfReach, 0.0f);
    next_ = kHalfReach;
  }
  window_.insert(window_.end(), in.begin(), in.end());
  while (next_ + kHalfReach < window_.size()) {
    const float* at = window_.data() + next_;
    float sum = band.centre * at[0];
    for (std::size_t i = 0; i < kHalfPairs; ++i) {
      const auto distance = static_cast<std::ptrdiff_t>(2 * i + 1);
      sum += band.pairs[i] * (at[-distance] + at[distance]);
    }
    out.push_back(sum);
    next_ += 2;
  }
  window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(next_ - kHalfReach));
  next_ = kHalfReach;
}

void SentenceConverter::HalfRate::Finish(std::vector<float>& out) {
  if (window_.empty()) return;
  // Silence after the last sample brings the centres that are left into the filter's reach.
  const std::size_t end = window_.size();
  const std::size_t centres = end > next_ ? (end - next_ + 1) / 2 : 0;
  const std::size_t before = out.size();
  Add(std::vector<float>(kHalfReach + 1, 0.0f), out);
  out.resize(before + centres);
}

SentenceConverter::SentenceConverter(int rate, int channels)
    : rate_(rate), channels_(channels), ratio_(static_cast<double>(kSentenceRate) / rate) {
  if (rate_ == kSentenceRate) return;
  for (double halved = rate; halved >= kLowestRateToHalve; halved /= 2) {
    halvings_.emplace_back();
    ratio_ *= 2;
  }
  int error = 0;
  // The fastest of the band-limited converters: it keeps 80% of the band, all a voice needs.
  resampler_ = src_new(SRC_SINC_FASTEST, 1, &error);
  failed_ = resampler_ == nullptr;
}

SentenceConverter::~SentenceConverter() {
  if (resampler_ != nullptr) src_delete(resampler_);
}

void SentenceConverter::Expect(std::int64_t frames) {
  result_.reserve(
      static_cast<std::size_t>(std::ceil(static_cast<double>(frames) * kSentenceRate / rate_)) + 1);
}

void SentenceConverter::Add(std::span<const std::int16_t> frames) {
  if (rate_ == kSentenceRate && channels_ == kSentenceChannels) {
    result_.insert(result_.end(), frames.begin(), frames.end());
    return;
  }
  Mix(frames, 32768.0f);
}

void SentenceConverter::Add(std::span<const float> frames) { Mix(frames, 1.0f); }

// Mono at full scale ±1, as libsamplerate takes it.
template <typename Sample>
void SentenceConverter::Mix(std::span<const Sample> frames, float fullScale) {
  const float scale = 1.0f / (fullScale * static_cast<float>(channels_));
  const auto width = static_cast<std::size_t>(channels_);
  mono_.resize(frames.size() / width);
  for (std::size_t frame = 0; frame < mono_.size(); ++frame) {
    float sum = 0;
    for (std::size_t channel = 0; channel < width; ++channel) {
      sum += static_cast<float>(frames[frame * width + channel]);
    }
    mono_[frame] = sum * scale;
  }
  for (HalfRate& halving : halvings_) {
    halved_.clear();
    halving.Add(mono_, halved_);
    std::swap(mono_, halved_);
  }
  Resample(mono_, false);
}

void SentenceConverter::Resample(std::span<const float> mono, bool last) {
  if (failed_) return;
  const auto keep = [this](std::span<const float> samples) {
    const std::size_t start = result_.size();
    result_.resize(start + samples.size());
    // Rounds, and clips what the converter's ringing took beyond full scale.
    src_float_to_short_array(samples.data(), result_.data() + start,
                             static_cast<int>(samples.size()));
  };
  if (resampler_ == nullptr) {
    keep(mono);
    return;
  }
  converted_.resize(static_cast<std::size_t>(std::ceil(static_cast<double>(mono.size()) * ratio_)) +
                    kBlockSamples);
  SRC_DATA conversion{};
  conversion.data_in = mono.data();
  conversion.input_frames = static_cast<long>(mono.size());
  conversion.src_ratio = ratio_;
  conversion.end_of_input = last ? 1 : 0;
  while (true) {
    conversion.data_out = converted_.data();
    conversion.output_frames = static_cast<long>(converted_.size());
    if (src_process(resampler_, &conversion) != 0) {
      failed_ = true;
      return;
    }
    keep(std::span(converted_).first(static_cast<std::size_t>(conversion.output_frames_gen)));
    conversion.data_in += conversion.input_frames_used;
    conversion.input_frames -= conversion.input_frames_used;
    if (conversion.input_frames_used == 0 && conversion.output_frames_gen == 0) break;
    if (!last && conversion.input_frames == 0) break;
  }
}

std::vector<SentenceSample> SentenceConverter::Finish() {
  if (resampler_ != nullptr) {
    // What each halving still holds goes through the halvings after it.
    mono_.clear();
    for (HalfRate& halving : halvings_) {
      halved_.clear();
      halving.Add(mono_, halved_);
      halving.Finish(halved_);
      std::swap(mono_, halved_);
    }
    Resample(mono_, true);
  }
  if (failed_) return {};
  result_.shrink_to_fit();
  return std::move(result_);
}

std::vector<SentenceSample> ToSentenceFormat(ClipSamples samples, int rate, int channels) {
  SentenceConverter converter(rate, channels);
  std::visit(
      [&converter, channels](const auto& interleaved) {
        using Sample = typename std::decay_t<decltype(interleaved)>::value_type;
        const std::size_t block =
            kBlockSamples / static_cast<std::size_t>(channels) * static_cast<std::size_t>(channels);
        converter.Expect(static_cast<std::int64_t>(interleaved.size()) / channels);
        for (std::size_t at = 0; at < interleaved.size(); at += block) {
          converter.Add(std::span<const Sample>(interleaved)
                            .subspan(at, std::min(block, interleaved.size() - at)));
        }
      },
      samples);
  return converter.Finish();
}

}  // namespace brimbel
