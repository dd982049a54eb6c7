/*
 * Checks how numbers and whole drill sentences turn into lists of clip file names, in the order
 * they are to be played. SayNumber is compared directly with written-out lists, while SaySentence
 * is given a recording player whose list of played names is compared. The set of clips itself is
 * checked for its size and for repeated names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "speech/ClipNames.h"
#include "speech/Sentence.h"
#include "support/RecordingClipPlayer.h"

namespace brimbel {
namespace {

using Clips = std::vector<std::string_view>;

struct NumberCase {
  int n;
  Clips clips;
};

// Zero, negative numbers and anything from 300 up give no clips. From 14 to 19 a number is its
// last digit followed by teen, except 15, which has its own clip. Above 99 the hundreds come first
// and the rest follows the same rules: 114 is 1, hundred, 4, teen.
TEST(SayNumberTest, FollowsTheClipRule) {
  const NumberCase cases[] = {
      {0, {}},
      {-1, {}},
      {300, {}},
      {1000, {}},
      {1, {"1.wav"}},
      {9, {"9.wav"}},
      {10, {"10.wav"}},
      {13, {"13.wav"}},
      {14, {"4.wav", "teen.wav"}},
      {15, {"15.wav"}},
      {16, {"6.wav", "teen.wav"}},
      {18, {"8.wav", "teen.wav"}},
      {19, {"9.wav", "teen.wav"}},
      {20, {"20.wav"}},
      {21, {"20.wav", "1.wav"}},
      {56, {"50.wav", "6.wav"}},
      {90, {"90.wav"}},
      {99, {"90.wav", "9.wav"}},
      {100, {"1.wav", "hundred.wav"}},
      {110, {"1.wav", "hundred.wav", "10.wav"}},
      {111, {"1.wav", "hundred.wav", "11.wav"}},
      {114, {"1.wav", "hundred.wav", "4.wav", "teen.wav"}},
      {132, {"1.wav", "hundred.wav", "30.wav", "2.wav"}},
      {144, {"1.wav", "hundred.wav", "40.wav", "4.wav"}},
      {199, {"1.wav", "hundred.wav", "90.wav", "9.wav"}},
      {200, {"2.wav", "hundred.wav"}},
      {299, {"2.wav", "hundred.wav", "90.wav", "9.wav"}},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(SayNumber(c.n), c.clips) << "n = " << c.n;
}

TEST(SayNumberTest, UsesOnlyClipsOfTheSet) {
  // Covers the whole range that can be spoken, so a clip name that the set lacks is caught even
  // for numbers missing from the table above.
  for (int n = 1; n <= 299; ++n) {
    const Clips clips = SayNumber(n);
    EXPECT_FALSE(clips.empty()) << n;
    for (std::string_view clip : clips) {
      EXPECT_NE(std::ranges::find(kClipSet, clip), kClipSet.end()) << n << ": " << clip;
    }
  }
}

struct SentenceCase {
  std::string problem;
  DrillState state;
  std::vector<std::string> clips;
};

TEST(SaySentenceTest, SpeaksTheWorkedSentences) {
  // For a division the state does not hold the number spoken first: in 132 / 11 = 12 it is the
  // product of the fields 12 and 11. A result of zero adds nothing after the word is.
  const SentenceCase cases[] = {
      {"7 x 8 = 56",
       {13, 7, 8, 56, kMultiplication},
       {"7.wav", "multiplied by.wav", "8.wav", "is.wav", "50.wav", "6.wav"}},
      {"144 / 12 = 12",
       {13, 12, 12, 12, kDivision},
       {"1.wav", "hundred.wav", "40.wav", "4.wav", "divided by.wav", "12.wav", "is.wav", "12.wav"}},
      {"100 + 100 = 200",
       {13, 100, 100, 200, kAddition},
       {"1.wav", "hundred.wav", "plus.wav", "1.wav", "hundred.wav", "is.wav", "2.wav",
        "hundred.wav"}},
      {"17 + 58 = 75",
       {13, 17, 58, 75, kAddition},
       {"7.wav", "teen.wav", "plus.wav", "50.wav", "8.wav", "is.wav", "70.wav", "5.wav"}},
      {"9 - 9 = 0", {13, 9, 9, 0, kSubtraction}, {"9.wav", "minus.wav", "9.wav", "is.wav"}},
      {"132 / 11 = 12",
       {13, 12, 11, 12, kDivision},
       {"1.wav", "hundred.wav", "30.wav", "2.wav", "divided by.wav", "11.wav", "is.wav", "12.wav"}},
      {"100 + 99 = 199",
       {13, 100, 99, 199, kAddition},
       {"1.wav", "hundred.wav", "plus.wav", "90.wav", "9.wav", "is.wav", "1.wav", "hundred.wav",
        "90.wav", "9.wav"}},
  };
  for (const SentenceCase& c : cases) {
    testing::RecordingClipPlayer player;
    SaySentence(c.state, player);
    EXPECT_EQ(player.played, c.clips) << c.problem;
  }
}

TEST(ClipSetTest, HasTwentyNineDistinctNames) {
  std::vector<std::string_view> names(kClipSet.begin(), kClipSet.end());
  // Sorting brings equal names together, and adjacent_find sees only neighbours.
  std::ranges::sort(names);
  EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
  EXPECT_EQ(names.size(), 29u);
}

}  // namespace
}  // namespace brimbel
