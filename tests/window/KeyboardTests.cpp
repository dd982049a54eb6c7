/*
 * Checks what the keyboard does in the shown window: where the focus starts, what Enter does on
 * the focused OK button, and how the quit key ends the event loop. Each test builds its own window
 * around a recording player and reads the result from the window's widgets and the clips played.
 * The player is declared before the window, so it is destroyed after it.
 */
#include <gtest/gtest.h>

#include "support/RecordingClipPlayer.h"
#include "window/Form1Fixture.h"

namespace brimbel::testing {
namespace {

TEST(FirstFocusTest, TheWindowOpensOnTheOperations) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  EXPECT_TRUE(window.Kom(kAddition)->hasFocus());
  EXPECT_FALSE(window.Kom(kAddition)->isChecked());
}

struct OkKeyCase {
  const char* name;
  Qt::Key key;
  bool right;

  friend void PrintTo(const OkKeyCase& c, std::ostream* os) { *os << c.name; }
};

class OkKeyTest : public ::testing::TestWithParam<OkKeyCase> {};

TEST_P(OkKeyTest, EnterOnTheFocusedOkButtonPressesIt) {
  const OkKeyCase& c = GetParam();
  RecordingClipPlayer player;
  ShownForm1 window(player);
  window.Click(window.Kom(kMultiplication));
  // Read before the answer is sent: a right answer brings a new problem, and the sentence belongs
  // to the old one.
  const DrillState solved = window.ShownProblem();
  // Both factors are at most 12, so no product exceeds 144 and 999 is a wrong answer to every
  // problem.
  QTest::keyClicks(window.Answer(), c.right ? window.RightAnswerText() : "999");
  QTest::keyClick(window.Answer(), Qt::Key_Tab);
  QWidget* ok = window.Find("Command1");
  ASSERT_TRUE(ok->hasFocus());

  QTest::keyClick(ok, c.key);
  ASSERT_TRUE(window.WaitForSentenceEnd());

  EXPECT_EQ(player.played, c.right ? window.SentenceFor(solved) : std::vector<std::string>{});
  // A right answer empties the box, so nothing is selected; a wrong one stays selected whole,
  // ready to be typed over.
  EXPECT_EQ(window.Answer()->selectedText(), c.right ? "" : "999");
  EXPECT_TRUE(window.Answer()->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Keys, OkKeyTest,
                         ::testing::Values(OkKeyCase{"Return", Qt::Key_Return, true},
                                           OkKeyCase{"KeypadEnter", Qt::Key_Enter, true},
                                           OkKeyCase{"ReturnOnAWrongAnswer", Qt::Key_Return,
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct QuitKeyCase {
  const char* name;
  bool problemOnShow;  // the focus is then in the answer box, which takes most keys

  friend void PrintTo(const QuitKeyCase& c, std::ostream* os) { *os << c.name; }
};

class QuitKeyTest : public ::testing::TestWithParam<QuitKeyCase> {};

TEST_P(QuitKeyTest, TheStandardQuitKeyEndsTheProgram) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  if (GetParam().problemOnShow) window.Click(window.Kom(kAddition));

  // The zero timer fires once the event loop runs, so the key is pressed inside exec(), where a
  // quit takes effect. An exit code of 0 then tells a real quit from the watchdog's 1.
  QTimer::singleShot(
      0, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier); });
  const int exitCode = RunEventLoop();

  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(window.form.isVisible());
  EXPECT_TRUE(player.played.empty());
}

INSTANTIATE_TEST_SUITE_P(Places, QuitKeyTest,
                         ::testing::Values(QuitKeyCase{"AtTheStart", false},
                                           QuitKeyCase{"InTheAnswerBox", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brimbel::testing
