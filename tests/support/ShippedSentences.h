#pragma once

#include <chrono>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "engine/DrillState.h"
#include "speech/ClipNames.h"
#include "speech/SentenceSamples.h"
#include "support/SoundFiles.h"

// The sentences that the tests of a real sound output play from the shipped clips (the test
// target names their folder, BRIMBEL_SHIPPED_CLIPS), and what a sink must have played for each.

namespace brimbel::testing {

inline const std::filesystem::path kShippedClips = BRIMBEL_SHIPPED_CLIPS;

// Some four seconds of speech.
inline const DrillState kLongSentence{13, 100, 99, 199, kAddition};
inline const DrillState kShortSentence{13, 7, 8, 56, kMultiplication};
// Bounds that only a hang, or a sentence played out in full, would pass.
inline constexpr std::chrono::milliseconds kPromptly{1500};

inline double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// The sentence's clips joined as the player joins them: from the first word on.
inline Samples SentenceOf(const DrillState& state) {
  std::vector<Samples> clips;
  for (std::string_view name : SentenceClips(state)) {
    clips.push_back(ReadWavSamples(kShippedClips / name));
  }
  return JoinSentence(std::vector<std::span<const SentenceSample>>(clips.begin(), clips.end()));
}

}  // namespace brimbel::testing
