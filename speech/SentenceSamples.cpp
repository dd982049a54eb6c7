/*
 * Joins clips into one buffer, trimming only the first, up to just before its first loud sample.
 */
#include "speech/SentenceSamples.h"

#include <algorithm>
#include <cstdlib>

namespace brimbel {

std::size_t SoundStart(std::span<const SentenceSample> clip) {
  const auto loud = std::ranges::find_if(
      clip, [](SentenceSample sample) { return std::abs(int{sample}) >= kSilenceLevel; });
  if (loud == clip.end()) return clip.size();
  const auto first = static_cast<std::size_t>(loud - clip.begin());
  // With a lead of 110 frames, sound at 500 starts at 390; at 110 or earlier, 0 avoids unsigned
  // wraparound.
  return first > kLeadFrames ? first - kLeadFrames : 0;
}

std::vector<SentenceSample> JoinSentence(std::span<const std::span<const SentenceSample>> clips) {
  std::size_t total = 0;
  for (const std::span<const SentenceSample> clip : clips) total += clip.size();
  std::vector<SentenceSample> sentence;
  sentence.reserve(total);
  for (std::size_t i = 0; i < clips.size(); ++i) {
    // A wholly silent first clip adds nothing, yet the second still keeps its leading silence.
    const std::size_t start = i == 0 ? SoundStart(clips[i]) : 0;
    sentence.insert(sentence.end(), clips[i].begin() + static_cast<std::ptrdiff_t>(start),
                    clips[i].end());
  }
  return sentence;
}

}  // namespace brimbel
