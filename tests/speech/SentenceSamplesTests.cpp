/*
 * Checks how a sentence is cut and joined from clips held as plain sample vectors, without files
 * or a sound device. SoundStart finds where a clip's first word begins, less a short lead, and
 * JoinSentence applies that cut to the first clip before appending the others whole. The expected
 * values are written in terms of kLeadFrames and kSilenceLevel, so they follow if those constants
 * change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech/SentenceSamples.h"

namespace brimbel {
namespace {

using Samples = std::vector<SentenceSample>;

// `quiet` frames of a level below silence, then a word of `loud` frames.
Samples Clip(std::size_t quiet, std::size_t loud, SentenceSample quietLevel = 50) {
  Samples clip(quiet, quietLevel);
  clip.insert(clip.end(), loud, 3000);
  return clip;
}

struct StartCase {
  std::string name;
  Samples clip;
  std::size_t start;

  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class SoundStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(SoundStartTest, KeepsTheLeadBeforeTheFirstWord) {
  EXPECT_EQ(SoundStart(GetParam().clip), GetParam().start);
}

// In LongLeadSilence the word begins at frame 2000, so the start is kLeadFrames earlier. A lead of
// kLeadFrames or less gives 0, not a wrapped unsigned difference. AllSilence has no word and gives
// the clip's length, 500.
INSTANTIATE_TEST_SUITE_P(
    Clips, SoundStartTest,
    ::testing::Values(StartCase{"LongLeadSilence", Clip(2000, 100), 2000 - kLeadFrames},
                      StartCase{"LeadShorterThanKept", Clip(kLeadFrames - 1, 100), 0},
                      StartCase{"LeadJustKept", Clip(kLeadFrames, 100), 0},
                      StartCase{"NoLead", Clip(0, 100), 0},
                      StartCase{"AllSilence", Samples(500, -kSilenceLevel + 1), 500},
                      StartCase{"Empty", Samples{}, 0},
                      StartCase{"NegativeOnsetAtTheLevel",
                                [] {
                                  Samples clip(1000, 0);
                                  // Loudness counts in both directions, and a single sample
                                  // exactly at the level is enough.
                                  clip.push_back(-kSilenceLevel);
                                  return clip;
                                }(),
                                1000 - kLeadFrames},
                      StartCase{"JustBelowTheLevel",
                                [] {
                                  Samples clip(1000, kSilenceLevel - 1);
                                  clip.push_back(kSilenceLevel);
                                  return clip;
                                }(),
                                1000 - kLeadFrames}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// The first clip loses its silence before the word; the pauses of every later clip stay.
TEST(JoinSentenceTest, StartsAtTheFirstWordAndKeepsEveryLaterPause) {
  const Samples first = Clip(1500, 200);
  // Each clip has its own quiet level, 50, 20 and 0, so a pause that was dropped or swapped shows
  // in the comparison.
  const Samples second = Clip(1800, 300, 20);
  const Samples third = Clip(900, 100, 0);
  // The spans only refer to the three vectors, which must outlive the call.
  const std::vector<std::span<const SentenceSample>> clips{first, second, third};
  Samples expected(first.begin() + (1500 - kLeadFrames), first.end());
  expected.insert(expected.end(), second.begin(), second.end());
  expected.insert(expected.end(), third.begin(), third.end());
  EXPECT_EQ(JoinSentence(clips), expected);
}

TEST(JoinSentenceTest, OfNoClipsIsEmpty) { EXPECT_TRUE(JoinSentence({}).empty()); }

}  // namespace
}  // namespace brimbel
