/*
 * Puts text in a fake view's answer box, calls CheckAnswer and compares the drill's state, the
 * recorded view calls and the sentence handed to the speaker. A right answer must be spoken before
 * the drill moves on; a wrong one must leave the problem and the text alone. Most tests use the
 * shared fixture, while the last two give the drill a speaker of their own, to look at the view
 * during the sentence and to delay the report of its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "speech/ClipNames.h"
#include "support/DrillFixture.h"

namespace brimbel {
namespace {

using testing::DrillFixture;

// The name also becomes the test's name in GoogleTest, so it must be unique and made of letters
// and digits.
struct TypedCase {
  std::string name;
  std::int16_t rightAnswer;
  std::string typed;
  bool right;

  friend void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }
};

class CheckAnswerTest : public ::testing::TestWithParam<TypedCase> {};

// Draws a problem whose answer is the case's, types the case's text and presses OK.
TEST_P(CheckAnswerTest, OnlyTheExactDecimalTextIsRight) {
  const TypedCase& c = GetParam();
  DrillFixture f;
  // A quotient is at least 1, so an answer of 0 has to come from a subtraction of equal numbers.
  // Division can give the other answers used here, 7 and 12.
  const std::int16_t kind = c.rightAnswer == 0 ? kSubtraction : kDivision;
  const DrillState before =
      f.DrawUntil(kind, [&](const DrillState& s) { return s.rightanswer == c.rightAnswer; });
  f.view.answerText = c.typed;
  // Drawing the problem leaves calls in the record too; they must go before the exact comparison
  // below.
  f.view.calls.clear();

  f.drill.CheckAnswer();

  if (c.right) {
    ASSERT_EQ(f.spoken.size(), 1u);
    EXPECT_EQ(f.spoken[0], before);
    EXPECT_EQ(f.view.answerText, "");
    EXPECT_EQ(f.drill.state().mathkind, kind);
    EXPECT_EQ(f.view.calls.back(), "FocusAnswer");
    // The new problem may by chance equal the solved one, so the test looks for its announcement
    // instead of comparing the two states.
    EXPECT_NE(
        std::ranges::find(f.view.calls, testing::FakeDrillView::ProblemShownCall(f.drill.state())),
        f.view.calls.end());
    EXPECT_EQ(std::ranges::find(f.view.calls, "AnswerRejected"), f.view.calls.end());
  } else {
    EXPECT_TRUE(f.spoken.empty());
    EXPECT_EQ(f.drill.state(), before);
    EXPECT_EQ(f.view.answerText, c.typed);
    // For "ab" the third call is "SelectAnswerText 0 2", for an empty box "SelectAnswerText 0 0".
    // The whole list is compared, so an extra call such as a new problem being shown fails the
    // case.
    const std::vector<std::string> expected = {
        "AnswerRejected", "FocusAnswer",
        "SelectAnswerText 0 " + std::to_string(CharacterCount(c.typed)), "FocusAnswer"};
    EXPECT_EQ(f.view.calls, expected);
  }
}

// Texts such as "07", "+7" and "00" have the right value as numbers and are still wrong;
// "EmptyForZero" catches an empty box being taken for 0.
INSTANTIATE_TEST_SUITE_P(
    TypedTexts, CheckAnswerTest,
    ::testing::Values(TypedCase{"Seven", 7, "7", true}, TypedCase{"LeadingZero", 7, "07", false},
                      TypedCase{"LeadingSpace", 7, " 7", false},
                      TypedCase{"TrailingSpace", 7, "7 ", false}, TypedCase{"Empty", 7, "", false},
                      TypedCase{"Reversed", 12, "21", false}, TypedCase{"Letters", 12, "ab", false},
                      TypedCase{"PlusSign", 7, "+7", false}, TypedCase{"Zero", 0, "0", true},
                      TypedCase{"EmptyForZero", 0, "", false},
                      TypedCase{"DoubleZero", 0, "00", false}, TypedCase{"Twelve", 12, "12", true}),
    [](const auto& info) { return info.param.name; });

// Two letters can never match a sum, so the answer is rejected whatever was drawn. A selection
// counted in bytes would end at 4.
TEST(CheckAnswerTest, SelectionCountsCharactersNotBytes) {
  DrillFixture f;
  f.drill.ChooseKind(kAddition);
  f.view.answerText = "\xC3\xA9\xC3\xA9";  // two e-acutes, four bytes
  f.drill.CheckAnswer();
  EXPECT_EQ(f.view.selection, (std::pair{0, 2}));
}

TEST(CheckAnswerTest, ARightAnswerSpeaksTheSolvedProblemThenShowsANewOne) {
  DrillFixture f;
  f.drill.ChooseKind(kMultiplication);
  f.drill.ChooseTable(7);
  // Table 7 already fixes the first number, so only the 8 has to be waited for: 7 x 8 = 56, spoken
  // as 50 and 6.
  const DrillState solved =
      f.DrawUntil(kMultiplication, [](const DrillState& s) { return s.bottomnumber == 8; });
  f.view.answerText = "56";

  f.drill.CheckAnswer();

  ASSERT_EQ(f.spoken.size(), 1u);
  const std::vector<std::string_view> expected = {
      "7.wav", "multiplied by.wav", "8.wav", "is.wav", "50.wav", "6.wav"};
  EXPECT_EQ(SentenceClips(f.spoken[0]), expected);
  EXPECT_EQ(f.view.answerText, "");
  EXPECT_EQ(f.drill.state().tablechoice, 7);
  EXPECT_EQ(f.drill.state().mathkind, kMultiplication);
  EXPECT_EQ(f.view.Caption(first), "7");
  EXPECT_EQ(f.view.Caption(bottom), DecimalText(f.drill.state().bottomnumber));
  EXPECT_EQ(f.view.Caption(sign), "x");
  EXPECT_EQ(f.drill.state().firstnumber, solved.firstnumber);
}

// The sentence is spoken while the solved problem and the typed answer are still on show.
TEST(CheckAnswerTest, TheSolvedProblemStaysOnShowWhileItIsSpoken) {
  testing::FakeDrillView view;
  std::string shownWhileSpeaking;
  // The view is read before spoken() is called, because that call lets the drill clear the box and
  // show the next problem.
  Drill drill(view, [&](const DrillState&, const std::function<void()>& spoken) {
    shownWhileSpeaking =
        view.Caption(first) + view.Caption(sign) + view.Caption(bottom) + "=" + view.answerText;
    spoken();
  });
  drill.ChooseKind(kAddition);
  const DrillState s = drill.state();
  view.answerText = DecimalText(s.rightanswer);
  drill.CheckAnswer();
  EXPECT_EQ(shownWhileSpeaking, DecimalText(s.firstnumber) + "+" + DecimalText(s.bottomnumber) +
                                    "=" + DecimalText(s.rightanswer));
}

// A speaker that reports the end later: the drill moves on then, and not before.
TEST(CheckAnswerTest, TheNextProblemFollowsOnlyWhenTheSentenceHasBeenSpoken) {
  testing::FakeDrillView view;
  std::function<void()> spoken;
  Drill drill(view,
              [&](const DrillState&, std::function<void()> done) { spoken = std::move(done); });
  drill.ChooseKind(kMultiplication);
  const DrillState solved = drill.state();
  view.answerText = DecimalText(solved.rightanswer);
  drill.CheckAnswer();
  // Calling an empty std::function throws, so the test stops here if the speaker was never
  // reached.
  ASSERT_TRUE(spoken);
  EXPECT_EQ(drill.state(), solved);
  EXPECT_EQ(view.answerText, DecimalText(solved.rightanswer));

  view.calls.clear();
  spoken();
  EXPECT_TRUE(view.answerText.empty());
  EXPECT_EQ(drill.state().mathkind, kMultiplication);
  ASSERT_FALSE(view.calls.empty());
  EXPECT_EQ(view.calls.back(), "FocusAnswer");
}

}  // namespace
}  // namespace brimbel
