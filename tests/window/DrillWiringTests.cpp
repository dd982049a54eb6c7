/*
 * Drives the real window with simulated clicks and keys and checks that the problem, the focus and
 * the clips played follow from them. Each test creates a recording player and then the window that
 * speaks through it, so the player is destroyed last. Problems are random, so the tests read the
 * current one back from the labels and work out its answer instead of expecting fixed numbers. A
 * right answer replaces the problem, which is why it is read before the answer is submitted.
 */
#include <gtest/gtest.h>

#include "support/RecordingClipPlayer.h"
#include "window/Form1Fixture.h"

namespace brimbel::testing {
namespace {

struct KindCase {
  const char* name;
  std::int16_t kind;
  const char* glyph;
  // Whether the options for single tables can be chosen; they are enabled for Multiplication and
  // Division only.
  bool tablesEnabled;

  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

class ChooseKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(ChooseKindTest, ClickingAnOperationShowsAProblemOfIt) {
  const KindCase& c = GetParam();
  RecordingClipPlayer player;
  ShownForm1 window(player);

  window.Click(window.Kom(c.kind));

  EXPECT_TRUE(window.Kom(c.kind)->isChecked());
  EXPECT_EQ(window.Caption("sign"), c.glyph);
  // For Division firstnumber is the quotient, not the number on top: 56 / 7 reads as firstnumber
  // 8, bottomnumber 7 and rightanswer 8.
  const DrillState shown = window.ShownProblem();
  EXPECT_GE(shown.firstnumber, 1);
  EXPECT_GE(shown.bottomnumber, 1);
  // Matters most for Subtraction, where a smaller number on top would give a negative answer.
  EXPECT_GE(shown.rightanswer, 0);
  for (int table = 1; table <= kTableCount; ++table) {
    EXPECT_EQ(window.TableOption(table)->isEnabled(), c.tablesEnabled) << table;
  }
  // The option for all tables stays checked for each kind, even where the single tables are
  // disabled.
  EXPECT_TRUE(window.TableOption(kTableAll)->isChecked());
  EXPECT_TRUE(window.Answer()->isEnabled());
  EXPECT_TRUE(window.Answer()->text().isEmpty());
  EXPECT_TRUE(window.Answer()->hasFocus());
  EXPECT_TRUE(window.Find("Command1")->isEnabled());
  EXPECT_EQ(window.Find("first")->accessibleName(), "First number: " + window.Caption("first"));
}

INSTANTIATE_TEST_SUITE_P(Operations, ChooseKindTest,
                         ::testing::Values(KindCase{"Addition", kAddition, "+", false},
                                           KindCase{"Subtraction", kSubtraction, "-", false},
                                           KindCase{"Multiplication", kMultiplication, "x", true},
                                           KindCase{"Division", kDivision, "/", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TableCase {
  const char* name;
  std::int16_t kind;
  int table;

  friend void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }
};

class ChooseTableTest : public ::testing::TestWithParam<TableCase> {};

// The table sits on top in Multiplication and is the divisor in Division.
TEST_P(ChooseTableTest, ClickingATableShowsAProblemFromIt) {
  const TableCase& c = GetParam();
  RecordingClipPlayer player;
  ShownForm1 window(player);
  window.Click(window.Kom(c.kind));

  window.Click(window.TableOption(c.table));

  EXPECT_TRUE(window.TableOption(c.table)->isChecked());
  EXPECT_FALSE(window.TableOption(kTableAll)->isChecked());
  const DrillState shown = window.ShownProblem();
  EXPECT_EQ(shown.mathkind, c.kind);
  // With table 7, 7 x 6 has it in firstnumber, while 42 / 7 has it in bottomnumber, since
  // firstnumber then holds the quotient 6.
  EXPECT_EQ(c.kind == kMultiplication ? shown.firstnumber : shown.bottomnumber, c.table);
  EXPECT_TRUE(window.Answer()->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Tables, ChooseTableTest,
                         ::testing::Values(TableCase{"SevensTimes", kMultiplication, 7},
                                           TableCase{"TwelvesTimes", kMultiplication, 12},
                                           TableCase{"DividedBySeven", kDivision, 7},
                                           TableCase{"DividedByOne", kDivision, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Submit { Enter, OkButton };

// Also supplies the test names of SubmitTest through PrintToString, so the text must stay valid as
// a test name.
void PrintTo(Submit how, std::ostream* os) { *os << (how == Submit::Enter ? "Enter" : "OkButton"); }

// Returns only once the window is no longer speaking, so callers can look at the next problem
// straight away. After a wrong answer nothing is spoken and the wait ends at once.
void SubmitAnswer(ShownForm1& window, Submit how) {
  if (how == Submit::Enter) {
    QTest::keyClick(window.Answer(), Qt::Key_Return);
  } else {
    window.Click(window.Find("Command1"));
  }
  EXPECT_TRUE(window.WaitForSentenceEnd());
}

class SubmitTest : public ::testing::TestWithParam<Submit> {};

TEST_P(SubmitTest, ARightAnswerIsSpokenOnceThenANewProblemFollows) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  window.Click(window.Kom(kMultiplication));
  // Kept from before the answer is sent, as the labels show another problem afterwards.
  const DrillState solved = window.ShownProblem();
  QTest::keyClicks(window.Answer(), window.RightAnswerText());

  SubmitAnswer(window, GetParam());

  // Compares the whole list of clips, so a sentence spoken twice would fail.
  EXPECT_EQ(player.played, window.SentenceFor(solved));
  EXPECT_TRUE(window.Answer()->text().isEmpty());
  // Only the kind is compared, because a new random problem may happen to equal the old one.
  EXPECT_EQ(window.ShownProblem().mathkind, kMultiplication);
  EXPECT_TRUE(window.Answer()->hasFocus());
}

TEST_P(SubmitTest, AWrongAnswerStaysSelectedWithTheFocusInTheBox) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  window.Click(window.Kom(kAddition));
  const DrillState before = window.ShownProblem();
  QTest::keyClicks(window.Answer(), "999");

  SubmitAnswer(window, GetParam());

  EXPECT_TRUE(player.played.empty());
  EXPECT_EQ(window.ShownProblem(), before);
  EXPECT_EQ(window.Answer()->text(), "999");
  // The selection starts at 0 and covers the whole text, so the next key typed replaces the wrong
  // answer.
  EXPECT_EQ(window.Answer()->selectionStart(), 0);
  EXPECT_EQ(window.Answer()->selectedText(), "999");
  EXPECT_TRUE(window.Answer()->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Ways, SubmitTest, ::testing::Values(Submit::Enter, Submit::OkButton),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// The player makes ready what a sentence plays through only once there is a problem to answer,
// and again for each new one: at the start screen it has nothing to keep open.
TEST(GetReadyTest, ThePlayerGetsReadyForEachProblemShownAndNotBefore) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  EXPECT_EQ(player.readied, 0);

  window.Click(window.Kom(kMultiplication));
  // The count goes up with each problem shown: 1 for the kind, 2 for the table, still 2 after a
  // wrong answer that leaves the problem standing, and 3 once a right answer brings the next.
  EXPECT_EQ(player.readied, 1);
  window.Click(window.TableOption(7));
  EXPECT_EQ(player.readied, 2);
  QTest::keyClicks(window.Answer(), "999");
  SubmitAnswer(window, Submit::Enter);
  EXPECT_EQ(player.readied, 2);
  // Empties the box, so that typing the right answer does not depend on 999 being selected.
  window.Answer()->clear();
  QTest::keyClicks(window.Answer(), window.RightAnswerText());
  SubmitAnswer(window, Submit::Enter);
  EXPECT_FALSE(player.played.empty());
  EXPECT_EQ(player.readied, 3);
}

TEST(AnswerBoxTest, AFourthCharacterIsRefused) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  window.Click(window.Kom(kAddition));
  QTest::keyClicks(window.Answer(), "1234");
  EXPECT_EQ(window.Answer()->text(), "123");
}

TEST(AnswerBoxTest, TheSelectionStaysWhenTheFocusMovesOn) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  window.Click(window.Kom(kAddition));
  QTest::keyClicks(window.Answer(), "999");
  // The wrong answer is what makes the selection that has to survive the Tab below.
  QTest::keyClick(window.Answer(), Qt::Key_Return);

  QTest::keyClick(window.Answer(), Qt::Key_Tab);

  EXPECT_TRUE(window.Find("Command1")->hasFocus());
  EXPECT_EQ(window.Answer()->selectedText(), "999");
}

struct EnterCase {
  const char* name;
  // Marks the key press as one the keyboard repeats while the key is held down.
  bool autoRepeat;
  // Whether the press is expected to submit the answer.
  bool checked;

  friend void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }
};

class HeldEnterTest : public ::testing::TestWithParam<EnterCase> {};

// A key held down through a sentence keeps repeating after it; a repeat must not submit.
TEST_P(HeldEnterTest, OnlyAFreshPressOfEnterChecksTheAnswer) {
  const EnterCase& c = GetParam();
  RecordingClipPlayer player;
  ShownForm1 window(player);
  window.Click(window.Kom(kAddition));
  QTest::keyClicks(window.Answer(), "999");

  // Built by hand to set the auto-repeat flag, which keyClick does not offer. sendEvent delivers
  // it before returning and takes no ownership, so the event can live on the stack.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", c.autoRepeat);
  QApplication::sendEvent(window.Answer(), &press);

  // Typing leaves nothing selected, while a wrong answer that was checked is selected, so the
  // selection tells whether the press submitted.
  EXPECT_EQ(window.Answer()->hasSelectedText(), c.checked);
}

INSTANTIATE_TEST_SUITE_P(Presses, HeldEnterTest,
                         ::testing::Values(EnterCase{"Fresh", false, true},
                                           EnterCase{"Repeat", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// From the first focus to a solved problem with keys only. Tab stops once in each group of
// option buttons and the arrow keys move within it, as Qt does for exclusive groups.
TEST(KeyboardTest, AWholeDrillWithTheKeyboardAlone) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  // Sends the key to whichever widget has the focus and returns the one that has it afterwards, so
  // each step starts where the last one ended.
  const auto press = [](Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    return QApplication::focusWidget();
  };
  // An assertion, as each later step counts on this starting point.
  ASSERT_EQ(QApplication::focusWidget(), window.Kom(kAddition));

  EXPECT_EQ(press(Qt::Key_Tab), window.Find("sideways"));
  // Before a kind is chosen Tab has just two stops, so it comes back round to the first operation.
  EXPECT_EQ(press(Qt::Key_Tab), window.Kom(kAddition));
  EXPECT_EQ(press(Qt::Key_Down), window.Kom(kSubtraction));
  EXPECT_EQ(press(Qt::Key_Down), window.Kom(kMultiplication));
  // The arrow keys only move the focus; it takes Space to choose, which also moves the focus to
  // the answer box.
  EXPECT_FALSE(window.Kom(kMultiplication)->isChecked());
  EXPECT_EQ(press(Qt::Key_Space), window.Answer());
  EXPECT_TRUE(window.Kom(kMultiplication)->isChecked());
  EXPECT_EQ(press(Qt::Key_Tab), window.Find("Command1"));
  EXPECT_EQ(press(Qt::Key_Tab), window.TableOption(1));
  // The first of two steps down, from table 1 over 2 to 3.
  press(Qt::Key_Down);
  EXPECT_EQ(press(Qt::Key_Down), window.TableOption(3));
  EXPECT_EQ(press(Qt::Key_Space), window.Answer());
  const DrillState solved = window.ShownProblem();
  // The chosen table stands on top in Multiplication.
  EXPECT_EQ(solved.firstnumber, 3);
  QTest::keyClicks(window.Answer(), window.RightAnswerText());
  // Return leaves the focus in the box, ready for the next answer.
  EXPECT_EQ(press(Qt::Key_Return), window.Answer());
  EXPECT_TRUE(window.WaitForSentenceEnd());

  EXPECT_EQ(player.played, window.SentenceFor(solved));
  // The next problem still comes from table 3, so the choice outlasts a solved problem.
  EXPECT_EQ(window.ShownProblem().firstnumber, 3);
  EXPECT_TRUE(window.Answer()->text().isEmpty());
}

}  // namespace
}  // namespace brimbel::testing
