#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QWheelEvent>
#include <QWindow>

#include "support/BlockingClipPlayer.h"
#include "support/RecordingClipPlayer.h"
#include "window/Form1Fixture.h"
#include "window/UserInputFilter.h"

namespace brimbel::testing {
namespace {

struct EventCase {
  const char* name;
  QEvent::Type type;
  bool input;

  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

class UserInputFilterTest : public ::testing::TestWithParam<EventCase> {};

// Only what the learner does is dropped; painting and the close request must get through.
TEST_P(UserInputFilterTest, DropsUserInputOnly) {
  const EventCase& c = GetParam();
  EXPECT_EQ(UserInputFilter::IsUserInput(QEvent(c.type)), c.input);
}

INSTANTIATE_TEST_SUITE_P(
    Events, UserInputFilterTest,
    ::testing::Values(EventCase{"KeyPress", QEvent::KeyPress, true},
                      EventCase{"KeyRelease", QEvent::KeyRelease, true},
                      EventCase{"Shortcut", QEvent::Shortcut, true},
                      EventCase{"ShortcutOverride", QEvent::ShortcutOverride, true},
                      EventCase{"MousePress", QEvent::MouseButtonPress, true},
                      EventCase{"MouseRelease", QEvent::MouseButtonRelease, true},
                      EventCase{"DoubleClick", QEvent::MouseButtonDblClick, true},
                      EventCase{"Wheel", QEvent::Wheel, true},
                      EventCase{"TouchBegin", QEvent::TouchBegin, true},
                      EventCase{"Paint", QEvent::Paint, false},
                      EventCase{"UpdateRequest", QEvent::UpdateRequest, false},
                      EventCase{"Close", QEvent::Close, false},
                      EventCase{"Timer", QEvent::Timer, false},
                      EventCase{"MetaCall", QEvent::MetaCall, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts a multiplication problem and types its right answer, ready for Enter.
void TypeRightAnswer(ShownForm1& window) {
  window.Click(window.Kom(kMultiplication));
  QTest::keyClicks(window.Answer(), window.RightAnswerText());
}

TEST(SentenceTest, InputDuringASentenceIsNeverActedOn) {
  BlockingClipPlayer player;
  ShownForm1 window(player);
  TypeRightAnswer(window);
  const DrillState solved = window.ShownProblem();
  const QString typed = window.Answer()->text();

  bool played = false;
  bool timerRanDuringSentence = false;
  QString textDuring;
  DrillState shownDuring;
  bool menuOpened = false;
  QTimer::singleShot(0, [&] {
    timerRanDuringSentence = true;
    played = player.WaitUntilPlaying();
    QTest::keyClicks(window.Answer(), "7");
    QTest::keyClick(window.Answer(), Qt::Key_Backspace);
    window.Click(window.Kom(kAddition));
    window.Click(window.TableOption(5));
    window.Click(window.Find("sideways"));
    QTest::keyClick(&window.form, Qt::Key_B, Qt::AltModifier);
    menuOpened = QApplication::activePopupWidget() != nullptr;
    QTest::keyClick(window.Answer(), Qt::Key_Return);
    textDuring = window.Answer()->text();
    shownDuring = window.ShownProblem();
    player.Release();
  });
  QTest::keyClick(window.Answer(), Qt::Key_Return);

  EXPECT_TRUE(timerRanDuringSentence);
  EXPECT_TRUE(played);
  EXPECT_EQ(textDuring, typed);
  EXPECT_EQ(shownDuring, solved);
  EXPECT_FALSE(menuOpened);
  EXPECT_EQ(player.played(), window.SentenceFor(solved));
  EXPECT_FALSE(player.stopped());
  // Afterwards: a new problem of the same kind, an empty box, the layout and table unchanged.
  EXPECT_TRUE(window.Answer()->text().isEmpty());
  EXPECT_EQ(window.ShownProblem().mathkind, kMultiplication);
  EXPECT_TRUE(window.Kom(kMultiplication)->isChecked());
  EXPECT_TRUE(window.TableOption(kTableAll)->isChecked());
  EXPECT_TRUE(window.Find<QRadioButton>("UpDown")->isChecked());
  EXPECT_TRUE(window.Answer()->hasFocus());
}

TEST(SentenceTest, ClosingTheWindowDuringASentenceEndsTheProgramPromptly) {
  BlockingClipPlayer player;
  ShownForm1 window(player);
  TypeRightAnswer(window);

  QElapsedTimer sinceClose;
  QTimer::singleShot(0, [&] { QTest::keyClick(window.Answer(), Qt::Key_Return); });
  QTimer::singleShot(1, [&] {
    ASSERT_TRUE(player.WaitUntilPlaying());
    sinceClose.start();
    window.form.windowHandle()->close();
  });
  const int exitCode = RunEventLoop();

  EXPECT_EQ(exitCode, 0);
  EXPECT_LT(sinceClose.elapsed(), 2000);
  EXPECT_TRUE(player.stopped());
  EXPECT_FALSE(window.form.isVisible());
  EXPECT_EQ(player.played().size(), 1u);
}

TEST(QuitTest, QuitInTheMenuEndsTheProgram) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  window.Click(window.Kom(kAddition));

  QTimer::singleShot(0, [&] {
    QTest::keyClick(&window.form, Qt::Key_B, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_EQ(menu, window.Find("mnuMath"));
    QTest::keyClick(menu, Qt::Key_Q);
  });
  const int exitCode = RunEventLoop();

  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(window.form.isVisible());
  EXPECT_TRUE(player.played.empty());
}

}  // namespace
}  // namespace brimbel::testing
