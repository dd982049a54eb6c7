#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <vector>

#include "speech/SentenceSamples.h"

namespace brimbel::testing {

// Where the word lies in a clip and how loud it is, as brimbel-check-clips measures it: silence
// is whatever stays 30 dB below the clip's peak (and below the player's own silence level), and
// the loudness is the RMS level from the word's first sample to its last.
struct WordMeasure {
  std::size_t lead = 0;   // frames of silence before the word
  std::size_t trail = 0;  // and after it
  double rmsDb = -std::numeric_limits<double>::infinity();
};

inline WordMeasure MeasureWord(std::span<const std::int16_t> clip) {
  int peak = 0;
  for (const std::int16_t sample : clip) peak = std::max(peak, std::abs(int{sample}));
  const int silence = std::max(int{kSilenceLevel}, peak / 32);
  const auto loud = [silence](std::int16_t sample) { return std::abs(int{sample}) >= silence; };
  const auto first = std::ranges::find_if(clip, loud);
  WordMeasure measure;
  if (first == clip.end()) return measure;
  const auto last = std::find_if(clip.rbegin(), clip.rend(), loud).base();
  measure.lead = static_cast<std::size_t>(first - clip.begin());
  measure.trail = static_cast<std::size_t>(clip.end() - last);
  double sumOfSquares = 0;
  for (auto sample = first; sample < last; ++sample) {
    sumOfSquares += (*sample / 32768.0) * (*sample / 32768.0);
  }
  measure.rmsDb = 10 * std::log10(sumOfSquares / static_cast<double>(last - first));
  return measure;
}

// How alike two recordings of a sound are, whatever their loudness: their normalised
// cross-correlation at the best shift of one against the other, 1 for the same sound. The shift
// is looked for within `reach` frames either side of the one that lines up their words' starts.
template <typename A, typename B>
double Correlation(std::span<const A> a, std::span<const B> b, std::size_t reach = 2000) {
  const auto energy = [](auto samples) {
    double sum = 0;
    for (const auto sample : samples) sum += double(sample) * double(sample);
    return sum;
  };
  const double scale = std::sqrt(energy(a) * energy(b));
  if (scale == 0) return 0;
  const auto firstLoud = [](auto samples) {
    double peak = 0;
    for (const auto sample : samples) peak = std::max(peak, std::abs(double(sample)));
    std::size_t i = 0;
    while (i < samples.size() && std::abs(double(samples[i])) < peak / 32) ++i;
    return static_cast<std::ptrdiff_t>(i);
  };
  const std::ptrdiff_t aligned = firstLoud(a) - firstLoud(b);
  double best = -1;
  const auto width = static_cast<std::ptrdiff_t>(reach);
  for (std::ptrdiff_t shift = aligned - width; shift <= aligned + width; ++shift) {
    double sum = 0;
    // a[i + shift] against b[i].
    const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, -shift);
    const std::ptrdiff_t to = std::min<std::ptrdiff_t>(
        static_cast<std::ptrdiff_t>(b.size()), static_cast<std::ptrdiff_t>(a.size()) - shift);
    for (std::ptrdiff_t i = from; i < to; ++i) sum += double(a[i + shift]) * double(b[i]);
    best = std::max(best, sum / scale);
  }
  return best;
}

template <typename A, typename B>
double Correlation(const std::vector<A>& a, const std::vector<B>& b, std::size_t reach = 2000) {
  return Correlation(std::span<const A>(a), std::span<const B>(b), reach);
}

}  // namespace brimbel::testing
