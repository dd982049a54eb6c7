/*
 * Loads clips as 16-bit samples and finds them, sample for sample, in the raw bytes of a
 * recording. One cursor moves forward through the recording across all sentences, so they must be
 * given in the order they were played.
 */
#include "bench/DeviceOutput.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "speech/SentenceSamples.h"

namespace brimbel::bench {

std::vector<std::int16_t> ClipSamples(const std::filesystem::path& file) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (sound == nullptr) return {};
  std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames * info.channels));
  // Shrinks to the count really read, so a short read leaves no tail of zeros that the search
  // would have to match.
  samples.resize(static_cast<std::size_t>(
      sf_read_short(sound, samples.data(), static_cast<sf_count_t>(samples.size()))));
  sf_close(sound);
  return samples;
}

std::vector<long> GapsBetweenClips(const std::filesystem::path& deviceFile,
                                   const std::filesystem::path& clipFolder,
                                   const std::vector<Sentence>& sentences) {
  std::ifstream in(deviceFile, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  // Halving drops an odd last byte, which is no whole sample.
  std::vector<std::int16_t> played(bytes.size() / 2);
  std::memcpy(played.data(), bytes.data(), played.size() * 2);

  std::vector<long> gaps;
  auto cursor = played.begin();
  for (const Sentence& sentence : sentences) {
    bool first = true;
    for (std::string_view clip : sentence) {
      const std::vector<std::int16_t> samples = ClipSamples(clipFolder / clip);
      // A sentence starts at its first word: of its first clip, only that much is looked for.
      const auto from = samples.begin() + static_cast<long>(first ? SoundStart(samples) : 0);
      const auto found = std::search(cursor, played.end(), from, samples.end());
      // A lost clip leaves both the cursor and `first` alone, so the next clip is searched for
      // from the same place.
      if (found == played.end()) {
        gaps.push_back(-1);
        continue;
      }
      // With the cursor at 150, a clip found at 170 gives a gap of 20; clips played back to back
      // give 0.
      if (!first) gaps.push_back(found - cursor);
      first = false;
      cursor = found + (samples.end() - from);
    }
  }
  return gaps;
}

}  // namespace brimbel::bench
