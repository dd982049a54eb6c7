/*
 * Drives a real window through the time a spoken sentence plays, and checks that input is dropped
 * while painting, closing and quitting still work. Most tests follow one path: StartASentence
 * answers a problem correctly, a player holds the sentence open, the test acts on the window, and
 * EndSentences followed by WaitForSentenceEnd lets the window go on. What must stay the same is
 * compared through snapshots taken before and after the action. The closing and quitting tests run
 * the event loop instead and look at its exit code, the time taken and whether the player was
 * stopped.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QVersionNumber>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "support/HeldClipPlayer.h"
#include "support/RecordingClipPlayer.h"
#include "window/AccessibleEvents.h"
#include "window/Form1Fixture.h"
#include "window/UserInputFilter.h"

namespace brimbel::testing {
namespace {

struct EventCase {
  const char* name;
  QEvent::Type type;
  // Whether the filter must count this type as the learner's doing.
  bool input;

  // GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name instead
  // of the raw bytes of the struct.
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

class UserInputFilterTest : public ::testing::TestWithParam<EventCase> {};

// Only what the learner does is dropped; painting and the close request must get through.
TEST_P(UserInputFilterTest, DropsUserInputOnly) {
  const EventCase& c = GetParam();
  // A bare QEvent carries a type but no key, button or position, so the answer has to come from
  // the type alone.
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

// Starts a multiplication problem, types its right answer and sends it: the sentence is then
// being spoken, held by the player until the test ends it.
DrillState StartASentence(ShownForm1& window, HeldClipPlayer& player) {
  window.Click(window.Kom(kMultiplication));
  QTest::keyClicks(window.Answer(), window.RightAnswerText());
  // Read before Enter, because the window shows another problem once the sentence has ended.
  // Callers need this one to work out which clips should have been played.
  const DrillState solved = window.ShownProblem();
  QTest::keyClick(window.Answer(), Qt::Key_Return);
  // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that returns
  // void, and this one returns the problem.
  EXPECT_TRUE(player.Speaking());
  EXPECT_TRUE(window.form.Speaking());
  return solved;
}

// What a learner sees of the window's controls.
struct ControlsShown {
  DrillState problem;
  QString answer;
  // One entry per button, in the order findChildren gives. Two snapshots are compared position by
  // position, so they match only if the window has the same number of buttons both times.
  std::vector<bool> checked;
  std::vector<bool> enabled;
  bool operator==(const ControlsShown&) const = default;
};

ControlsShown LookAt(ShownForm1& window) {
  ControlsShown shown{window.ShownProblem(), window.Answer()->text(), {}, {}};
  // The search goes through all levels of children, so option buttons inside groups are included
  // along with the OK button.
  for (QAbstractButton* button : window.form.findChildren<QAbstractButton*>()) {
    shown.checked.push_back(button->isChecked());
    shown.enabled.push_back(button->isEnabled());
  }
  return shown;
}

TEST(SentenceTest, InputDuringASentenceIsNeverActedOn) {
  // Declared before the window that is given it, so that it is destroyed after the window. The
  // other tests keep the same order.
  HeldClipPlayer player;
  ShownForm1 window(player);
  const DrillState solved = StartASentence(window, player);
  const ControlsShown before = LookAt(window);

  // Each of these would leave a trace if it were acted on: a changed text, another checked button,
  // a new problem or, for Enter and OK, a second sentence.
  QTest::keyClicks(window.Answer(), "7");
  QTest::keyClick(window.Answer(), Qt::Key_Backspace);
  window.Click(window.Kom(kAddition));
  window.Click(window.TableOption(5));
  window.Click(window.Find("sideways"));
  QTest::keyClick(window.Answer(), Qt::Key_Return);
  window.Click(window.Find("Command1"));
  // Input still waiting in the queue when the sentence ends is not acted on either.
  QCoreApplication::postEvent(window.Answer(),
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, "9"));

  EXPECT_EQ(LookAt(window), before);
  EXPECT_EQ(player.sentences, 1);
  player.EndSentences();
  ASSERT_TRUE(window.WaitForSentenceEnd());

  // Compared with the problem kept from before Enter, since the window already shows the next one
  // here.
  EXPECT_EQ(player.played, window.SentenceFor(solved));
  EXPECT_EQ(player.sentences, 1);
  // The sentence ran to its end and was not cut off by any of the input.
  EXPECT_FALSE(player.stopped);
  // Afterwards: a new problem of the same kind, an empty box, the layout and table unchanged.
  EXPECT_TRUE(window.Answer()->text().isEmpty());
  // Shows that the click on addition was not kept back and carried out after the sentence. The
  // next two checks say the same of the clicks on table 5 and on the sideways layout.
  EXPECT_EQ(window.ShownProblem().mathkind, kMultiplication);
  EXPECT_TRUE(window.Kom(kMultiplication)->isChecked());
  EXPECT_TRUE(window.TableOption(kTableAll)->isChecked());
  EXPECT_TRUE(window.Find<QRadioButton>("UpDown")->isChecked());
  EXPECT_TRUE(window.Answer()->hasFocus());
}

// Counts the paint events its watched widget gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // The base class returns false, which lets the event go on to the watched widget. Returning
    // true would swallow the painting that is being counted.
    return QObject::eventFilter(watched, event);
  }
};

TEST(SentenceTest, TheWindowKeepsPaintingDuringASentence) {
  HeldClipPlayer player;
  ShownForm1 window(player);
  StartASentence(window, player);
  PaintCounter counter;
  window.Answer()->installEventFilter(&counter);
  // update() only schedules a paint event. It arrives while the wait below processes events, so
  // the count can rise only if the event loop still runs during the sentence.
  window.Answer()->update();
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
  player.EndSentences();
  EXPECT_TRUE(window.WaitForSentenceEnd());
}

// What shows that the window is busy, to a sighted learner and to a screen reader.
struct BusySignShown {
  Qt::CursorShape window;
  // Looked at separately because a line edit sets a cursor of its own, the I-beam, and so does not
  // take over a change of the window's cursor.
  Qt::CursorShape answerBox;
  bool accessibleBusy;
  bool operator==(const BusySignShown&) const = default;
};

BusySignShown LookForBusySign(ShownForm1& window) {
  return {window.form.cursor().shape(), window.Answer()->cursor().shape(),
          QAccessible::queryAccessibleInterface(&window.form)->state().busy != 0};
}

const BusySignShown kNotBusy{Qt::ArrowCursor, Qt::IBeamCursor, false};
const BusySignShown kBusy{Qt::BusyCursor, Qt::BusyCursor, true};

TEST(BusySignTest, TheWindowShowsItIsBusyForTheSentenceAndChangesNothingElse) {
  HeldClipPlayer player;
  ShownForm1 window(player);
  AccessibleEvents events;
  window.Click(window.Kom(kMultiplication));
  QTest::keyClicks(window.Answer(), window.RightAnswerText());
  // Taken after typing, so the comparison during the sentence also proves that the typed answer
  // stays in the box and that no button is greyed out.
  const ControlsShown before = LookAt(window);
  EXPECT_EQ(LookForBusySign(window), kNotBusy);

  QTest::keyClick(window.Answer(), Qt::Key_Return);
  ASSERT_TRUE(window.form.Speaking());

  EXPECT_EQ(LookForBusySign(window), kBusy);
  EXPECT_EQ(LookAt(window), before);
  EXPECT_EQ(events.BusyChanges(&window.form), std::vector<bool>{true});
  // Drops the change to busy, so that the checks after the sentence see only what its end brought.
  events.events.clear();
  player.EndSentences();
  ASSERT_TRUE(window.WaitForSentenceEnd());

  EXPECT_EQ(LookForBusySign(window), kNotBusy);
  EXPECT_EQ(events.BusyChanges(&window.form), std::vector<bool>{false});
  // A screen reader hears of the next problem from a window that is no longer busy.
  const auto told = [&](QAccessible::Event type) {
    // Gives the first event of the type, or end() if there is none. With the state change at
    // position 0 and the description at 1 the comparison below holds; without a state change,
    // end() is less than nothing and the check fails.
    return std::find_if(events.events.begin(), events.events.end(),
                        [type](const auto& e) { return e.type == type; });
  };
  EXPECT_LT(told(QAccessible::StateChanged), told(QAccessible::DescriptionChanged));
}

TEST(BusySignTest, AWrongAnswerShowsNoBusySign) {
  // A held player would keep a wrongly started sentence going, so the checks below could not miss
  // it by coming too late.
  HeldClipPlayer player;
  ShownForm1 window(player);
  AccessibleEvents events;
  window.Click(window.Kom(kSubtraction));

  QTest::keyClicks(window.Answer(), "999");
  QTest::keyClick(window.Answer(), Qt::Key_Return);

  EXPECT_FALSE(window.form.Speaking());
  EXPECT_EQ(LookForBusySign(window), kNotBusy);
  EXPECT_TRUE(events.BusyChanges(&window.form).empty());
}

// A screen reader presses buttons through their accessible actions (option buttons are
// "toggled"), which click them directly, past any filter of input events.
struct PressCase {
  const char* name;
  QString button;
  QString action;
  friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
};

class AccessiblePressTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(AccessiblePressTest, IsRefusedDuringASentence) {
  HeldClipPlayer player;
  ShownForm1 window(player);
  const DrillState solved = StartASentence(window, player);
  const ControlsShown before = LookAt(window);

  QAccessibleInterface* button =
      QAccessible::queryAccessibleInterface(window.Find(GetParam().button));
  ASSERT_NE(button, nullptr);
  QAccessibleActionInterface* actions = button->actionInterface();
  ASSERT_NE(actions, nullptr);
  // Calls the button through its accessible interface, so no key or mouse event exists that
  // UserInputFilter could drop. The refusal has to happen elsewhere.
  actions->doAction(GetParam().action);
  // A press holds the button down for a moment and clicks it on release.
  QAbstractButton* pressed = window.Find<QAbstractButton>(GetParam().button);
  // Without this wait the checks below could run before the click on release, and would pass
  // without having tested it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !pressed->isDown(); }, 2000));

  EXPECT_EQ(player.sentences, 1);
  EXPECT_EQ(LookAt(window), before);
  player.EndSentences();
  ASSERT_TRUE(window.WaitForSentenceEnd());
  // Counted again after the end: the refused press must not be carried out late and start another
  // sentence.
  EXPECT_EQ(player.sentences, 1);
  EXPECT_EQ(player.played, window.SentenceFor(solved));
  EXPECT_EQ(window.ShownProblem().mathkind, kMultiplication);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, AccessiblePressTest,
    ::testing::Values(
        PressCase{"Ok", "Command1", QAccessibleActionInterface::pressAction()},
        PressCase{"Addition", "Kom(0)", QAccessibleActionInterface::toggleAction()},
        PressCase{"AdditionPressed", "Kom(0)", QAccessibleActionInterface::pressAction()},
        PressCase{"TableFive", "tableoption(5)", QAccessibleActionInterface::toggleAction()},
        PressCase{"NumberSentence", "sideways", QAccessibleActionInterface::toggleAction()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SentenceTest, ClosingTheWindowDuringASentenceEndsTheProgramPromptly) {
  HeldClipPlayer player;
  ShownForm1 window(player);
  const DrillState solved = StartASentence(window, player);

  QElapsedTimer sinceClose;
  // RunEventLoop blocks until the program ends, so the close is queued beforehand and runs as soon
  // as the loop does.
  QTimer::singleShot(0, [&] {
    sinceClose.start();
    // Closes through the QWindow beneath the widget instead of calling QWidget::close, so the
    // request reaches the form from the window system's side.
    window.form.windowHandle()->close();
  });
  const int exitCode = RunEventLoop();
  // Read before the extra wait, which would otherwise add its 50 ms to the measured time.
  const qint64 closing = sinceClose.elapsed();
  // Whatever the player reported meanwhile has had its turn.
  QTest::qWait(50);

  EXPECT_EQ(exitCode, 0);
  EXPECT_LT(closing, 2000);
  EXPECT_TRUE(player.stopped);
  EXPECT_FALSE(window.form.isVisible());
  EXPECT_EQ(player.sentences, 1);
  // The window still shows the solved problem, so stopping the sound was not taken for the end of
  // the sentence, which would have brought a new one.
  EXPECT_EQ(window.ShownProblem(), solved);
}

// Quitting, by its key or from the menu, works during a sentence as closing the window does:
// the sound stops and the program ends at once.
struct QuitWay {
  const char* name;
  std::function<void(ShownForm1&)> quit;
  // Marks a way that needs QTest's mouse clicks to reach a popup menu, so the test can skip it
  // where they do not.
  bool clicksInAPopup = false;
  friend void PrintTo(const QuitWay& w, std::ostream* os) { *os << w.name; }
};

class QuitDuringASentenceTest : public ::testing::TestWithParam<QuitWay> {};

TEST_P(QuitDuringASentenceTest, EndsTheProgramAtOnce) {
  // Under Qt 6.8's offscreen platform QTest's clicks never reach a popup menu's items, whether a
  // sentence plays or not; Debian 12's Qt 6.4 delivers them.
  if (GetParam().clicksInAPopup && QLibraryInfo::version() >= QVersionNumber(6, 8)) {
    GTEST_SKIP() << "QTest cannot click in a popup menu with Qt " << qVersion();
  }
  HeldClipPlayer player;
  ShownForm1 window(player);
  const DrillState solved = StartASentence(window, player);

  QElapsedTimer sinceQuit;
  QTimer::singleShot(0, [&] {
    sinceQuit.start();
    GetParam().quit(window);
  });
  const int exitCode = RunEventLoop();
  const qint64 quitting = sinceQuit.elapsed();
  QTest::qWait(50);

  EXPECT_EQ(exitCode, 0);
  EXPECT_LT(quitting, 2000);
  EXPECT_TRUE(player.stopped);
  EXPECT_FALSE(window.form.isVisible());
  EXPECT_EQ(player.sentences, 1);
  EXPECT_EQ(window.ShownProblem(), solved);
}

// Returns null when no menu is open, which callers must check before sending it input. A popup
// other than the expected menu is recorded as a failure here.
QMenu* OpenedMenu(ShownForm1& window) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  EXPECT_EQ(menu, window.Find("mnuMath"));
  return menu;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuitDuringASentenceTest,
    ::testing::Values(
        QuitWay{
            "QuitKey",
            [](ShownForm1&) {
              // Sent to whichever widget has the focus, as a real key press would be, so the
              // shortcut must work from there.
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
            },
        },
        QuitWay{"MenuByKeys",
                [](ShownForm1& window) {
                  QTest::keyClick(&window.form, Qt::Key_B, Qt::AltModifier);
                  // Plain Q, without Ctrl: the open menu takes it as the key of its Quit item.
                  if (QMenu* menu = OpenedMenu(window)) QTest::keyClick(menu, Qt::Key_Q);
                }},
        QuitWay{"MenuByMouse",
                [](ShownForm1& window) {
                  QMenuBar* bar = window.form.menuBar();
                  auto* menu = window.Find<QMenu>("mnuMath");
                  // A menu has no place of its own in the bar; its menuAction() does. Both
                  // actionGeometry calls give coordinates within the widget that is clicked, so no
                  // mapping is needed.
                  QTest::mouseClick(bar, Qt::LeftButton, {},
                                    bar->actionGeometry(menu->menuAction()).center());
                  if (OpenedMenu(window) == nullptr) return;
                  QAction* quit = window.form.findChild<QAction*>("mnuMathQuit");
                  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(quit).center());
                },
                true}),
    [](const auto& info) { return std::string(info.param.name); });

// The menu opens during a sentence, for its Quit; closed again, it has changed nothing and the
// sentence goes on.
TEST(QuitDuringASentenceTest, TheMenuClosedAgainChangesNothing) {
  HeldClipPlayer player;
  ShownForm1 window(player);
  const DrillState solved = StartASentence(window, player);
  const ControlsShown before = LookAt(window);

  QTest::keyClick(&window.form, Qt::Key_B, Qt::AltModifier);
  QMenu* menu = OpenedMenu(window);
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
  // Typed after the menu has gone, to show that opening and closing it did not make the window
  // accept input again before the sentence ends.
  QTest::keyClicks(window.Answer(), "7");

  EXPECT_EQ(LookAt(window), before);
  EXPECT_FALSE(player.stopped);
  player.EndSentences();
  ASSERT_TRUE(window.WaitForSentenceEnd());
  EXPECT_EQ(player.played, window.SentenceFor(solved));
}

TEST(QuitTest, QuitInTheMenuEndsTheProgram) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  window.Click(window.Kom(kAddition));

  QTimer::singleShot(0, [&] {
    QTest::keyClick(&window.form, Qt::Key_B, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    // A failure here leaves only the lambda, not the test around it.
    ASSERT_EQ(menu, window.Find("mnuMath"));
    QTest::keyClick(menu, Qt::Key_Q);
  });
  const int exitCode = RunEventLoop();

  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(window.form.isVisible());
  // Neither choosing an operation nor quitting plays a clip.
  EXPECT_TRUE(player.played.empty());
}

}  // namespace
}  // namespace brimbel::testing
