#include "record/Take.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/ClipNames.h"

namespace brimbel {
namespace {

// The recording is judged in steps of 10 ms, short enough for a word's edges and long enough for
// a step's loudness to be steady in noise.
constexpr std::size_t kStepFrames = kSentenceRate / 100;
// The background is the level the quietest tenth of the steps stay under: the room between the
// press of Record and the word, and after it.
constexpr double kBackgroundShare = 0.1;
// A step is part of the word once it is this far above the background and no more than
// kWordBelowLoudestDb below the word's loudest step.
constexpr double kWordAboveBackgroundDb = 10;
constexpr double kWordBelowLoudestDb = 30;
// Loud steps closer than this belong to one word: the stop before the b of "multiplied by".
constexpr std::size_t kWordGapSteps = 25;
// A burst shorter than this is a click (the key that started the take), not a word.
constexpr std::size_t kShortestWordSteps = 5;
// A word's soft onset and tail, a breath or a fading vowel, are the steps around it that stay
// this far above the background, up to kSoftEdgeSteps on each side, and a step more.
constexpr double kSoftAboveBackgroundDb = 6;
constexpr std::size_t kSoftEdgeSteps = 15;
// Nothing was heard when the loudest step is below this, whatever the background.
constexpr double kQuietestSoundDb = -65;
// A word this quiet would be brought up by more than 35 dB, with every hiss of the microphone.
constexpr double kQuietestWordDb = -55;
// The word must stand this far above the background: the background is brought up with it, and
// the shipped clips have none.
constexpr double kLeastWordOverBackgroundDb = 24;
// A background this loud is a noisy room, however loud the word.
constexpr double kLoudestBackgroundDb = -40;
// A word that needs less than this gain and still stands too little above its background was
// said loud enough: the room is too loud.
constexpr double kQuietWordGainDb = 6;
// Samples this near full scale are the microphone's or the card's limit: the word was cut off.
constexpr float kClippedLevel = 0.985f;
constexpr std::size_t kClippedSamples = 3;
// Levelling never drives a sample beyond this.
constexpr float kLevelledPeak = 0.97f;
// The fades at the two ends of what is kept of the recording.
constexpr std::size_t kFadeInFrames = kSentenceRate / 200;
constexpr std::size_t kFadeOutFrames = kSentenceRate / 50;
// The word's loudness is measured, as brimbel-check-clips measures it, between its first and
// last sample no more than 30 dB below its peak.
constexpr int kSilenceBelowPeak = 32;

double Decibels(double power) {
  return power > 0 ? 10 * std::log10(power) : -std::numeric_limits<double>::infinity();
}

double Gain(double decibels) { return std::pow(10.0, decibels / 20); }

// Where a word lies in a clip, as brimbel-check-clips sees it: from its first to its last sample
// that stands out of the silence, and its loudness over that part.
struct WordSpan {
  std::size_t first = 0;
  std::size_t last = 0;  // one past
  double rmsDb = -std::numeric_limits<double>::infinity();
};

template <typename Sample>
WordSpan FindWordSpan(std::span<const Sample> clip, double fullScale, double silenceFloor) {
  double peak = 0;
  for (const Sample sample : clip) peak = std::max(peak, std::abs(double(sample)));
  const double silence = std::max(silenceFloor, peak / kSilenceBelowPeak);
  const auto loud = [silence](Sample sample) { return std::abs(double(sample)) >= silence; };
  WordSpan span;
  const auto first = std::ranges::find_if(clip, loud);
  if (first == clip.end() || peak == 0) return span;
  const auto last = std::find_if(clip.rbegin(), clip.rend(), loud).base();
  span.first = static_cast<std::size_t>(first - clip.begin());
  span.last = static_cast<std::size_t>(last - clip.begin());
  double sumOfSquares = 0;
  for (auto sample = first; sample < last; ++sample) {
    const double value = double(*sample) / fullScale;
    sumOfSquares += value * value;
  }
  span.rmsDb = Decibels(sumOfSquares / static_cast<double>(span.last - span.first));
  return span;
}

std::vector<double> StepLevels(std::span<const float> recording) {
  std::vector<double> levels;
  for (std::size_t from = 0; from + kStepFrames <= recording.size(); from += kStepFrames) {
    double sumOfSquares = 0;
    for (const float sample : recording.subspan(from, kStepFrames)) {
      sumOfSquares += double(sample) * sample;
    }
    levels.push_back(Decibels(sumOfSquares / kStepFrames));
  }
  return levels;
}

double Background(std::vector<double> levels) {
  const auto at = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() * kBackgroundShare);
  std::nth_element(levels.begin(), at, levels.end());
  return *at;
}

// The steps the word covers, one past the last, clicks left out; none when no step is loud.
std::optional<std::pair<std::size_t, std::size_t>> WordSteps(const std::vector<double>& levels,
                                                             double threshold) {
  std::optional<std::pair<std::size_t, std::size_t>> word;
  std::size_t step = 0;
  while (step < levels.size()) {
    if (levels[step] < threshold) {
      ++step;
      continue;
    }
    const std::size_t start = step;
    std::size_t end = step + 1;
    for (std::size_t gap = 0; step < levels.size() && gap <= kWordGapSteps; ++step) {
      if (levels[step] >= threshold) {
        end = step + 1;
        gap = 0;
      } else {
        ++gap;
      }
    }
    step = end;
    if (end - start < kShortestWordSteps) continue;
    if (!word) word.emplace(start, end);
    word->second = end;
  }
  return word;
}

std::size_t SoftEdgeBefore(const std::vector<double>& levels, std::size_t start, double soft) {
  std::size_t edge = start;
  while (edge > 0 && start - edge < kSoftEdgeSteps && levels[edge - 1] >= soft) --edge;
  return edge > 0 ? edge - 1 : 0;
}

std::size_t SoftEdgeAfter(const std::vector<double>& levels, std::size_t end, double soft) {
  std::size_t edge = end;
  while (edge < levels.size() && edge - end < kSoftEdgeSteps && levels[edge] >= soft) ++edge;
  return std::min(edge + 1, levels.size());
}

SentenceSample ToSample(double value) {
  return static_cast<SentenceSample>(std::lround(std::clamp(value, -1.0, 1.0) * 32767));
}

}  // namespace

std::string_view TakeAdvice(TakeFault fault) {
  switch (fault) {
    case TakeFault::kNone:
      return {};
    case TakeFault::kNothingHeard:
      return "Nothing was heard. Check that the microphone is on, then say the word again.";
    case TakeFault::kClipped:
      return "Too loud: the word was cut off. Speak a little softer, or a little further from "
             "the microphone.";
    case TakeFault::kTooQuiet:
      return "Too quiet. Speak closer to the microphone.";
    case TakeFault::kNoisy:
      return "Too much noise around the word. Move away from the noise, or make the room "
             "quieter.";
    case TakeFault::kTooLong:
      return "Longer than two seconds. Say the word alone, a little faster.";
  }
  return {};
}

Take MakeTake(std::span<const float> recording, const TakeTarget& target) {
  const std::vector<double> levels = StepLevels(recording);
  if (levels.empty()) return {TakeFault::kNothingHeard, {}};
  const double background = Background(levels);
  const double loudest = *std::ranges::max_element(levels);
  if (loudest < kQuietestSoundDb || loudest < background + kWordAboveBackgroundDb) {
    return {TakeFault::kNothingHeard, {}};
  }
  const auto steps = WordSteps(
      levels, std::max(background + kWordAboveBackgroundDb, loudest - kWordBelowLoudestDb));
  if (!steps) return {TakeFault::kNothingHeard, {}};

  const std::span<const float> word =
      recording.subspan(steps->first * kStepFrames, (steps->second - steps->first) * kStepFrames);
  if (std::ranges::count_if(word, [](float sample) { return std::abs(sample) >= kClippedLevel; }) >=
      static_cast<std::ptrdiff_t>(kClippedSamples)) {
    return {TakeFault::kClipped, {}};
  }
  if (double(word.size()) > kMaxWordSeconds * kSentenceRate) return {TakeFault::kTooLong, {}};

  const double soft = background + kSoftAboveBackgroundDb;
  const std::size_t keptFrom = SoftEdgeBefore(levels, steps->first, soft) * kStepFrames;
  const std::size_t keptTo =
      std::min(SoftEdgeAfter(levels, steps->second, soft) * kStepFrames, recording.size());
  const std::span<const float> kept = recording.subspan(keptFrom, keptTo - keptFrom);

  const WordSpan measured = FindWordSpan(kept, 1.0, 0.0);
  const double gainDb = target.wordRmsDb - measured.rmsDb;
  if (measured.rmsDb < kQuietestWordDb) return {TakeFault::kTooQuiet, {}};
  if (background > kLoudestBackgroundDb) return {TakeFault::kNoisy, {}};
  if (measured.rmsDb - background < kLeastWordOverBackgroundDb) {
    return {gainDb > kQuietWordGainDb ? TakeFault::kTooQuiet : TakeFault::kNoisy, {}};
  }

  float peak = 0;
  for (const float sample : kept) peak = std::max(peak, std::abs(sample));
  const double gain = std::min(Gain(gainDb), kLevelledPeak / double(peak));
  std::vector<SentenceSample> levelled(kept.size());
  std::ranges::transform(kept, levelled.begin(),
                         [gain](float sample) { return ToSample(sample * gain); });

  // The word is placed as the shipped clips place theirs: leadFrames of silence before it, as
  // the clip checker counts silence, and at least trailFrames after it.
  const WordSpan placed =
      FindWordSpan(std::span<const SentenceSample>(levelled), 32768.0, kSilenceLevel);
  const std::size_t dropped =
      placed.first > target.leadFrames ? placed.first - target.leadFrames : 0;
  const std::size_t leadSilence = target.leadFrames - (placed.first - dropped);
  const std::size_t tail = levelled.size() - placed.last;
  const std::size_t trailSilence = target.trailFrames > tail ? target.trailFrames - tail : 0;

  Take take;
  take.samples.assign(leadSilence, 0);
  take.samples.insert(take.samples.end(), levelled.begin() + static_cast<std::ptrdiff_t>(dropped),
                      levelled.end());
  // The fades touch only what lies before and after the word itself.
  const std::size_t fadeIn = std::min(kFadeInFrames, placed.first - dropped);
  for (std::size_t i = 0; i < fadeIn; ++i) {
    SentenceSample& sample = take.samples[leadSilence + i];
    sample = static_cast<SentenceSample>(sample * double(i) / fadeIn);
  }
  const std::size_t fadeOut = std::min(kFadeOutFrames, tail);
  for (std::size_t i = 0; i < fadeOut; ++i) {
    SentenceSample& sample = take.samples[take.samples.size() - 1 - i];
    sample = static_cast<SentenceSample>(sample * double(i) / fadeOut);
  }
  take.samples.resize(take.samples.size() + trailSilence, 0);
  return take;
}

TakeTarget MeasureTakeTarget(const std::filesystem::path& clipFolder) {
  std::vector<double> leads;
  std::vector<double> trails;
  std::vector<double> loudness;
  for (const std::string_view name : kClipSet) {
    const ClipFileContent file = LoadClipFile(clipFolder / name);
    if (file.fault != ClipFault::kNone) continue;
    const std::vector<SentenceSample> clip = DecodeClip(file.bytes);
    const WordSpan span =
        FindWordSpan(std::span<const SentenceSample>(clip), 32768.0, kSilenceLevel);
    if (span.last == 0) continue;
    leads.push_back(double(span.first));
    trails.push_back(double(clip.size() - span.last));
    loudness.push_back(span.rmsDb);
  }
  TakeTarget target;
  if (loudness.empty()) return target;
  const auto median = [](std::vector<double>& values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
  };
  target.leadFrames = static_cast<std::size_t>(median(leads));
  target.trailFrames = static_cast<std::size_t>(median(trails));
  target.wordRmsDb = median(loudness);
  return target;
}

}  // namespace brimbel
