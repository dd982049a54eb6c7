/*
 * Finds where the word lies inside a clip and how loud it is, then compares one clip with the
 * extremes of others. MeasureFit turns samples into a ClipFit, ShippedFit::Add widens the range by
 * one such measurement, and Warnings holds another against that range. Warnings knows only what
 * was added before it is called, so the shipped clips have to be added first.
 */
#include "ClipFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace brimbel {
namespace {

// How far a clip of one's own may go past the shipped clips before it is said to stand out:
// a pause a listener hears, and a step in loudness of twice or half the sound pressure.
constexpr double kSilenceSlackSeconds = 0.2;
constexpr double kLoudnessSlackDb = 6.0;
// Silence, below the peak.
constexpr int kSilenceBelowPeak = 32;

std::string Printed(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

ClipFit MeasureFit(std::span<const SentenceSample> clip) {
  int peak = 0;
  for (const SentenceSample sample : clip) peak = std::max(peak, std::abs(int{sample}));
  // A peak of 16000 puts the threshold at 500, unless kSilenceLevel is higher.
  const int silence = std::max(int{kSilenceLevel}, peak / kSilenceBelowPeak);
  const auto loud = [silence](SentenceSample sample) { return std::abs(int{sample}) >= silence; };
  const auto first = std::ranges::find_if(clip, loud);
  // base() points one past the last loud sample. With no loud sample, first is the clip's end and
  // last its beginning: the whole clip counts as lead and the trail is 0.
  const auto last = std::find_if(clip.rbegin(), clip.rend(), loud).base();
  ClipFit fit;
  fit.leadSeconds = static_cast<double>(first - clip.begin()) / kSentenceRate;
  fit.trailSeconds = static_cast<double>(clip.end() - std::max(first, last)) / kSentenceRate;
  double sumOfSquares = 0;
  for (auto sample = first; sample < last; ++sample) {
    sumOfSquares += (*sample / 32768.0) * (*sample / 32768.0);
  }
  // At least 1, so a clip with no loud sample gives log10(0), minus infinity, and not a division
  // by zero or a negative count.
  const double count = static_cast<double>(std::max(last - first, std::ptrdiff_t{1}));
  fit.wordRmsDb = 10 * std::log10(sumOfSquares / count);
  return fit;
}

void ShippedFit::Add(const ClipFit& fit) {
  // The first clip sets both ends of the range; starting from the default 0, loudestDb_ could
  // never drop below 0 dB.
  if (!any_) {
    any_ = true;
    longest_ = fit;
    quietestDb_ = loudestDb_ = fit.wordRmsDb;
    return;
  }
  longest_.leadSeconds = std::max(longest_.leadSeconds, fit.leadSeconds);
  longest_.trailSeconds = std::max(longest_.trailSeconds, fit.trailSeconds);
  quietestDb_ = std::min(quietestDb_, fit.wordRmsDb);
  loudestDb_ = std::max(loudestDb_, fit.wordRmsDb);
}

std::vector<std::string> ShippedFit::Warnings(const ClipFit& own) const {
  std::vector<std::string> warnings;
  if (!any_) return warnings;
  const auto silence = [&](double seconds, double longest, const char* where) {
    if (seconds <= longest + kSilenceSlackSeconds) return;
    warnings.push_back(Printed("%.2f s of silence ", seconds) + where +
                       " the word, against at most " + Printed("%.2f s", longest) +
                       " in the shipped clips");
  };
  silence(own.leadSeconds, longest_.leadSeconds, "before");
  silence(own.trailSeconds, longest_.trailSeconds, "after");
  // With shipped words from -20 to -14 dB, this warns below -26 and above -8; minus infinity
  // counts as quieter.
  const bool quiet = own.wordRmsDb < quietestDb_ - kLoudnessSlackDb;
  if (quiet || own.wordRmsDb > loudestDb_ + kLoudnessSlackDb) {
    warnings.push_back(
        std::string(quiet ? "much quieter" : "much louder") +
        " than the shipped clips: the word at " +
        (std::isinf(own.wordRmsDb) ? std::string("-inf") : Printed("%.1f", own.wordRmsDb)) +
        " dBFS RMS, theirs from " + Printed("%.1f", quietestDb_) + " to " +
        Printed("%.1f dBFS", loudestDb_));
  }
  return warnings;
}

}  // namespace brimbel
