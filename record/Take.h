#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "speech/SentenceSamples.h"

namespace brimbel {

// Why a take is not kept.
enum class TakeFault {
  kNone,
  kNothingHeard,  // no word stands out of the silence
  kClipped,       // the word reached full scale
  kTooQuiet,      // even brought to the shipped loudness, the word is buried in the background
  kNoisy,         // the background between words is too loud
  kTooLong,       // the word lasts longer than kMaxWordSeconds
};

// The longest word a take may hold.
inline constexpr double kMaxWordSeconds = 2.0;

// What is wrong with a take and what to do about it, in words for a parent
// ("Speak closer to the microphone"); empty for kNone.
std::string_view TakeAdvice(TakeFault fault);

// What a kept take is made to match: the shipped clips' silence before the word and their
// loudness, measured from them. A take's silence after the word is at least trailFrames.
struct TakeTarget {
  std::size_t leadFrames = 0;
  double wordRmsDb = 0;
  std::size_t trailFrames = 0;
};

// The typical (median) silences and loudness of the clips in the folder that play, measured as
// brimbel-check-clips measures them; all zero when none plays.
TakeTarget MeasureTakeTarget(const std::filesystem::path& clipFolder);

// A recording made into a clip: cut to the word, given the target's lead silence and short
// fades, brought to its loudness, in the sentence format. No samples unless fault is kNone.
struct Take {
  TakeFault fault = TakeFault::kNone;
  std::vector<SentenceSample> samples;
};

// `recording` is what the input heard, mono float at kSentenceRate.
Take MakeTake(std::span<const float> recording, const TakeTarget& target);

}  // namespace brimbel
