/*
 * Picks kinds and tables on a drill behind a fake view and compares the drawn numbers with the
 * captions, buttons and calls that result. Draws are random, so ranges are tested from both sides:
 * each draw must stay within its bounds, and over many draws the ends must turn up. Picking the
 * same kind again serves as a redraw. The table choice lives in the state across kinds, so the
 * order of ChooseKind and ChooseTable calls matters in these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/DrillState.h"
#include "support/DrillFixture.h"

namespace brimbel {
namespace {

using testing::DrillFixture;

// Drawn evenly from 1 to 100, a given value is missing from all 5000 draws with a chance of
// 0.99^5000, about 1 in 10^22.
constexpr int kDraws = 5000;

// The ranges are those of the state's numbers, not of the captions: for division the first is the
// quotient and the bottom the divisor.
struct KindCase {
  std::string name;
  std::int16_t kind;
  std::int16_t table;  // 0: leave the table as the first pick sets it
  std::string glyph;
  int firstMin, firstMax, bottomMin, bottomMax;
  bool tablesEnabled;
  bool everyValueTurnsUp = true;

  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

class ProblemRangeTest : public ::testing::TestWithParam<KindCase> {};

// Every draw stays in its ranges, shows what the state holds and sets the table buttons.
TEST_P(ProblemRangeTest, DrawsStayInRangeAndShowTheProblem) {
  const KindCase& c = GetParam();
  DrillFixture f;
  // Without this call the first ChooseKind must turn the fresh state's 0 into kTableAll, for sums
  // too.
  if (c.table != 0) f.drill.ChooseTable(c.table);
  std::set<int> firsts;
  std::set<int> bottoms;
  for (int draw = 0; draw < kDraws; ++draw) {
    f.drill.ChooseKind(c.kind);
    const DrillState& s = f.drill.state();
    SCOPED_TRACE("draw " + std::to_string(draw));
    ASSERT_EQ(s.mathkind, c.kind);
    ASSERT_EQ(s.tablechoice, c.table == 0 ? kTableAll : c.table);
    ASSERT_GE(s.firstnumber, c.firstMin);
    ASSERT_LE(s.firstnumber, c.firstMax);
    ASSERT_GE(s.bottomnumber, c.bottomMin);
    ASSERT_LE(s.bottomnumber, c.bottomMax);
    firsts.insert(s.firstnumber);
    bottoms.insert(s.bottomnumber);

    switch (c.kind) {
      case kAddition:
        ASSERT_EQ(s.rightanswer, s.firstnumber + s.bottomnumber);
        break;
      case kSubtraction:
        ASSERT_LE(s.bottomnumber, s.firstnumber);
        ASSERT_EQ(s.rightanswer, s.firstnumber - s.bottomnumber);
        break;
      case kMultiplication:
        ASSERT_EQ(s.rightanswer, s.firstnumber * s.bottomnumber);
        break;
      case kDivision:
        ASSERT_EQ(s.rightanswer, s.firstnumber);
        break;
    }
    // The state of a division holds the quotient, which is also the answer; the dividend exists
    // only on show. Quotient 12 with divisor 7 is shown as 84.
    const int shownFirst = c.kind == kDivision ? s.firstnumber * s.bottomnumber : s.firstnumber;
    ASSERT_EQ(f.view.Caption(first), DecimalText(shownFirst));
    ASSERT_EQ(f.view.Caption(bottom), DecimalText(s.bottomnumber));
    ASSERT_EQ(f.view.Caption(sign), c.glyph);
    ASSERT_EQ(f.view.answerText, "");
    ASSERT_TRUE(f.view.Enabled(Answer));
    ASSERT_TRUE(f.view.Enabled(Command1));
    for (int table = 1; table <= kTableCount; ++table) {
      ASSERT_EQ(f.view.Enabled(tableoption(table)), c.tablesEnabled) << "table " << table;
    }
  }
  // Subtraction leaves here: a pair that comes once in 5050 draws would be missing from 5000 about
  // 37% of the time.
  if (!c.everyValueTurnsUp) return;
  // Over this many draws every value of each range turns up, the ends included.
  EXPECT_EQ(*firsts.begin(), c.firstMin);
  // A std::set is sorted, so its first and last elements are the smallest and largest numbers
  // drawn.
  EXPECT_EQ(*firsts.rbegin(), c.firstMax);
  EXPECT_EQ(*bottoms.begin(), c.bottomMin);
  EXPECT_EQ(*bottoms.rbegin(), c.bottomMax);
}

// A chosen table fixes the first number of a product but the bottom number of a quotient, hence 7,
// 7 in different places. The 5050 below counts the pairs whose bottom is at most the first: 100 x
// 101 / 2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProblemRangeTest,
    ::testing::Values(
        KindCase{"Addition", kAddition, 0, "+", 1, 100, 1, 100, false},
        KindCase{"AdditionIgnoresTable", kAddition, 7, "+", 1, 100, 1, 100, false},
        // 1 - 1 and 100 - 100 come once in 5050 draws: too rare to wait for here.
        KindCase{"Subtraction", kSubtraction, 0, "-", 1, 100, 1, 100, false, false},
        KindCase{"MultiplicationAll", kMultiplication, 0, "x", 1, 12, 1, 12, true},
        KindCase{"MultiplicationTable7OnTop", kMultiplication, 7, "x", 7, 7, 1, 12, true},
        KindCase{"MultiplicationTable12OnTop", kMultiplication, 12, "x", 12, 12, 1, 12, true},
        KindCase{"MultiplicationAllPicked", kMultiplication, kTableAll, "x", 1, 12, 1, 12, true},
        KindCase{"DivisionAll", kDivision, 0, "/", 1, 12, 1, 12, true},
        KindCase{"DivisionTable7Divides", kDivision, 7, "/", 1, 12, 7, 7, true},
        KindCase{"DivisionTable1Divides", kDivision, 1, "/", 1, 12, 1, 1, true}),
    [](const auto& info) { return info.param.name; });

// The two checks on mathkind together pin kAddition to 0: an untouched state counts as a sum, with
// no table chosen yet.
TEST(ProblemTest, AFreshStateIsAllZero) {
  const DrillState fresh;
  EXPECT_EQ(fresh.tablechoice, 0);
  EXPECT_EQ(fresh.mathkind, kAddition);
  EXPECT_EQ(fresh, (DrillState{0, 0, 0, 0, 0}));
}

TEST(ProblemTest, TheFirstProductOrQuotientDrawsBothNumbersFromAllTables) {
  for (std::int16_t kind : {kMultiplication, kDivision}) {
    std::set<int> firsts;
    std::set<int> bottoms;
    for (int run = 0; run < 200; ++run) {
      DrillFixture f;
      // Only the first product or quotient of a drill counts here, so each run needs a fresh one.
      // The sums drawn before it use up a different number of random values in each run, so the
      // runs differ even if every fixture starts from the same seed.
      for (int i = 0; i < run; ++i) f.drill.ChooseKind(kAddition);
      f.drill.ChooseKind(kind);
      EXPECT_EQ(f.drill.state().tablechoice, kTableAll);
      firsts.insert(f.drill.state().firstnumber);
      bottoms.insert(f.drill.state().bottomnumber);
    }
    EXPECT_EQ(firsts.size(), 12u) << "kind " << kind;
    EXPECT_EQ(bottoms.size(), 12u) << "kind " << kind;
  }
}

TEST(ProblemTest, DivisionWithTable7ShowsMultiplesOf7UpTo84) {
  DrillFixture f;
  f.drill.ChooseKind(kDivision);
  f.drill.ChooseTable(7);
  std::set<std::string> shown;
  for (int draw = 0; draw < 1000; ++draw) {
    f.drill.ChooseKind(kDivision);
    shown.insert(f.view.Caption(first));
    EXPECT_EQ(f.view.Caption(bottom), "7");
  }
  std::set<std::string> multiples;
  for (int q = 1; q <= 12; ++q) multiples.insert(DecimalText(7 * q));
  // Equal sets rule out both a stray dividend and a missing one among 7, 14 and so on up to 84.
  EXPECT_EQ(shown, multiples);
}

TEST(ProblemTest, DivisionShows144For12Into12) {
  DrillFixture f;
  const DrillState& s = f.DrawUntil(
      kDivision, [](const DrillState& d) { return d.firstnumber == 12 && d.bottomnumber == 12; });
  EXPECT_EQ(f.view.Caption(first), "144");
  EXPECT_EQ(s.rightanswer, 12);
}

TEST(ProblemTest, ExtremesOfAdditionAndSubtractionOccur) {
  DrillFixture f;
  // Only 100 + 100 makes 200, so the first number is known once the answer is.
  EXPECT_EQ(
      f.DrawUntil(kAddition, [](const DrillState& s) { return s.rightanswer == 200; }).firstnumber,
      100);
  const DrillState& equal =
      f.DrawUntil(kSubtraction, [](const DrillState& s) { return s.rightanswer == 0; });
  EXPECT_EQ(equal.firstnumber, equal.bottomnumber);
}

TEST(ProblemTest, SumAndDifferenceDisableTablesButKeepTheChoice) {
  DrillFixture f;
  f.drill.ChooseKind(kMultiplication);
  f.drill.ChooseTable(9);
  for (std::int16_t kind : {kAddition, kSubtraction}) {
    f.drill.ChooseKind(kind);
    EXPECT_EQ(f.drill.state().tablechoice, 9);
    for (int table = 1; table <= kTableCount; ++table)
      EXPECT_FALSE(f.view.Enabled(tableoption(table)));
  }
  // No table is picked again: the 9 must come from the choice kept through the sum and the
  // difference.
  f.drill.ChooseKind(kMultiplication);
  EXPECT_EQ(f.drill.state().firstnumber, 9);
  EXPECT_TRUE(f.view.Enabled(tableoption(kTableAll)));
}

TEST(ProblemTest, PickingATableDuringAdditionKeepsItAndMakesANewSum) {
  DrillFixture f;
  f.drill.ChooseKind(kAddition);
  f.view.calls.clear();
  f.drill.ChooseTable(4);
  EXPECT_EQ(f.drill.state().tablechoice, 4);
  EXPECT_EQ(f.drill.state().mathkind, kAddition);
  EXPECT_EQ(f.view.Caption(sign), "+");
  // A new sum may happen to repeat the old numbers, so the redraw is recognised by the view having
  // been called at all.
  EXPECT_FALSE(f.view.calls.empty());
}

TEST(ProblemTest, PickingATableReplacesTheProblemAtOnce) {
  DrillFixture f;
  f.drill.ChooseKind(kMultiplication);
  f.drill.ChooseTable(5);
  EXPECT_EQ(f.drill.state().mathkind, kMultiplication);
  // ChooseTable has to draw by itself, as no ChooseKind follows it.
  EXPECT_EQ(f.view.Caption(first), "5");
}

// The window sees the steps in this order: the box is emptied and enabled before the problem
// appears, and the focus comes last.
TEST(ProblemTest, ADivisionProblemIsShownInOrder) {
  DrillFixture f;
  f.drill.ChooseKind(kDivision);
  const DrillState& s = f.drill.state();
  // The first entry ends in a space because the text set is empty. The whole list is compared
  // below, so a changed order, a repeated call or an extra one fails the test.
  std::vector<std::string> expected = {"SetAnswerText ", "SetEnabled Answer on",
                                       "SetEnabled Command1 on"};
  for (int table = 1; table <= kTableCount; ++table) {
    expected.push_back("SetEnabled tableoption(" + std::to_string(table) + ") on");
  }
  expected.push_back("SetCaption sign /");
  expected.push_back("SetCaption first " + DecimalText(s.firstnumber * s.bottomnumber));
  expected.push_back("SetCaption bottom " + DecimalText(s.bottomnumber));
  expected.push_back("ProblemShown " + DecimalText(s.firstnumber * s.bottomnumber) + " / " +
                     DecimalText(s.bottomnumber));
  expected.push_back("FocusAnswer");
  EXPECT_EQ(f.view.calls, expected);
}

TEST(ProblemTest, AFrozenClockStillEndsSubtractionAndVariesProblems) {
  DrillFixture f;
  std::set<std::pair<int, int>> problems;
  for (int draw = 0; draw < 100; ++draw) {
    f.drill.ChooseKind(kSubtraction);
    problems.insert({f.drill.state().firstnumber, f.drill.state().bottomnumber});
  }
  // With 5050 equally likely pairs, 100 draws hold about one repeat on average, so 90 leaves ample
  // room; a source that got stuck would give far fewer pairs.
  EXPECT_GT(problems.size(), 90u);
}

TEST(ProblemTest, AnUnknownKindDrawsNothing) {
  DrillFixture f;
  f.drill.ChooseKind(kAddition);
  const DrillState before = f.drill.state();
  f.view.calls.clear();
  f.drill.ChooseKind(9);
  // Other calls may be recorded, and the unknown kind is stored in the state; what must not happen
  // is a new problem or a change to the old numbers.
  EXPECT_TRUE(std::ranges::none_of(
      f.view.calls, [](const std::string& call) { return call.starts_with("ProblemShown"); }));
  EXPECT_EQ(f.drill.state().firstnumber, before.firstnumber);
  EXPECT_EQ(f.drill.state().bottomnumber, before.bottomnumber);
  EXPECT_EQ(f.drill.state().mathkind, 9);
}

struct DecimalCase {
  int value;
  std::string text;
};

// 144 is the largest dividend and 200 the largest sum a problem can show.
TEST(DecimalTextTest, PlainDigitsOnly) {
  for (const DecimalCase& c :
       {DecimalCase{0, "0"}, {7, "7"}, {56, "56"}, {144, "144"}, {200, "200"}}) {
    EXPECT_EQ(DecimalText(c.value), c.text);
  }
}

TEST(RandomIntTest, StaysWithinOneToN) {
  // The bounds must hold even when the callback returns nothing but 0. With n = 1 they meet, so
  // each value has to be 1.
  ProblemRandom random([] { return std::uint64_t{0}; });
  for (std::int16_t n : {1, 12, 100}) {
    for (int i = 0; i < 10000; ++i) {
      const int value = random.RandomInt(n);
      ASSERT_GE(value, 1);
      ASSERT_LE(value, n);
    }
  }
}

}  // namespace
}  // namespace brimbel
