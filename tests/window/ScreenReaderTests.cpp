#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMainWindow>
#include <functional>
#include <map>
#include <optional>

#include "support/RecordingClipPlayer.h"
#include "window/AccessibleEvents.h"
#include "window/Form1Fixture.h"

namespace brimbel::testing {
namespace {

// The same dice every run, so two windows driven alike show the same problems.
ProblemRandom FixedDice() {
  return ProblemRandom([] { return std::uint64_t{20261214}; });
}

// The problem on show as the spoken sentence says it, read off the labels.
QString WordsOnShow(ShownForm1& window) {
  const std::map<QString, QString> spokenSign = {
      {"+", "plus"}, {"-", "minus"}, {"x", "multiplied by"}, {"/", "divided by"}};
  return window.Caption("first") + " " + spokenSign.at(window.Caption("sign")) + " " +
         window.Caption("bottom");
}

void TypeAndSubmit(ShownForm1& window, const QString& typed) {
  QTest::keyClicks(window.Answer(), typed);
  QTest::keyClick(window.Answer(), Qt::Key_Return);
}

struct DescriptionCase {
  const char* name;
  void (*setUp)(ShownForm1&);
  void (*act)(ShownForm1&);
  const char* before;  // what comes before the problem's words
  bool announced;      // whether the step is announced, or only described for the focus to bring
  bool inTheBox;       // typed in the answer box, which keeps the focus, with a new description

  friend void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.name; }
};

void Nothing(ShownForm1&) {}
void ChooseSubtraction(ShownForm1& window) { window.Click(window.Kom(kSubtraction)); }
void AnswerWrong(ShownForm1& window) {
  ChooseSubtraction(window);
  TypeAndSubmit(window, "999");
}

const DescriptionCase kDescriptions[] = {
    {"OperationChosen", Nothing, ChooseSubtraction, "", true, false},
    {"DivisionSaysTheDividend", Nothing, [](ShownForm1& w) { w.Click(w.Kom(kDivision)); }, "", true,
     false},
    {"TableChosen", [](ShownForm1& w) { w.Click(w.Kom(kMultiplication)); },
     [](ShownForm1& w) { w.Click(w.TableOption(7)); }, "", true, false},
    {"WrongAnswerByEnter", ChooseSubtraction, [](ShownForm1& w) { TypeAndSubmit(w, "999"); },
     "Not yet: ", true, true},
    {"WrongAnswerByOk", ChooseSubtraction,
     [](ShownForm1& w) {
       QTest::keyClicks(w.Answer(), "999");
       w.Click(w.Find("Command1"));
     },
     "Not yet: ", true, false},
    {"SecondWrongAnswer", AnswerWrong,
     [](ShownForm1& w) { QTest::keyClick(w.Answer(), Qt::Key_Return); }, "Not yet: ", true, false},
    {"RightAnswerAfterAWrongOne", AnswerWrong,
     [](ShownForm1& w) { TypeAndSubmit(w, w.RightAnswerText()); }, "", true, true},
    {"LayoutSwitched", ChooseSubtraction, [](ShownForm1& w) { w.Click(w.Find("sideways")); }, "",
     false, false},
    {"LayoutSwitchedAfterAWrongAnswer", AnswerWrong,
     [](ShownForm1& w) { w.Click(w.Find("sideways")); }, "", false, false},
    {"LayoutSwitchedBack",
     [](ShownForm1& w) {
       ChooseSubtraction(w);
       w.Click(w.Find("sideways"));
     },
     [](ShownForm1& w) { w.Click(w.Find("UpDown")); }, "", false, false},
};

// With Qt 6.8 a reader says the focused box's new description from the change itself, so that
// step is not announced as well.
constexpr bool kReaderSaysNewDescriptions = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

class DescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

// Each step tells the reader once, whether or not the description itself changed.
TEST_P(DescriptionTest, TheAnswerBoxTellsTheProblemOnce) {
  const DescriptionCase& c = GetParam();
  RecordingClipPlayer player;
  ShownForm1 window(player, FixedDice());
  AccessibleEvents events;
  c.setUp(window);
  events.events.clear();

  c.act(window);
  ASSERT_TRUE(window.WaitForSentenceEnd());

  const QString expected = c.before + WordsOnShow(window);
  EXPECT_EQ(window.Answer()->accessibleDescription(), expected);
  EXPECT_EQ(events.Descriptions(window.Answer(), QAccessible::DescriptionChanged),
            std::vector<QString>{expected});
  const bool announced = c.announced && !(kReaderSaysNewDescriptions && c.inTheBox);
  EXPECT_EQ(events.Announcements(),
            announced ? std::vector<QString>{expected} : std::vector<QString>{});
}

INSTANTIATE_TEST_SUITE_P(Steps, DescriptionTest, ::testing::ValuesIn(kDescriptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DescriptionTest, NothingIsToldBeforeTheFirstProblem) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  AccessibleEvents events;

  window.Click(window.Find("sideways"));
  window.Click(window.Find("UpDown"));

  EXPECT_TRUE(window.Answer()->accessibleDescription().isEmpty());
  EXPECT_TRUE(events.Descriptions(window.Answer(), QAccessible::DescriptionChanged).empty());
  EXPECT_TRUE(events.Announcements().empty());
}

// A reader must not talk over the voice: the next problem is told once the window is no longer
// busy, and nothing while it is.
TEST(AnnouncementTest, NothingIsAnnouncedWhileTheSentenceIsSpoken) {
  RecordingClipPlayer player;
  ShownForm1 window(player, FixedDice());
  ChooseSubtraction(window);
  AccessibleEvents events;

  TypeAndSubmit(window, window.RightAnswerText());
  ASSERT_TRUE(window.WaitForSentenceEnd());

  std::vector<std::string> order;
  for (const AccessibleEvents::Event& event : events.events) {
    if (event.object == &window.form && event.type == QAccessible::StateChanged &&
        event.changed.busy) {
      order.push_back(event.state.busy ? "busy" : "not busy");
    }
    if (event.object == window.Answer() && event.type == QAccessible::DescriptionChanged) {
      order.push_back("described");
    }
    if (AccessibleEvents::IsAnnouncement(event)) order.push_back("announced");
  }
  // Enter was pressed in the box, which keeps the focus.
  std::vector<std::string> told = {"busy", "not busy", "described"};
  if (!kReaderSaysNewDescriptions) told.push_back("announced");
  EXPECT_EQ(order, told);
  EXPECT_EQ(events.Announcements(), kReaderSaysNewDescriptions
                                        ? std::vector<QString>{}
                                        : std::vector<QString>{WordsOnShow(window)});
}

struct AnnouncerCase {
  const char* name;
  bool readerFirst;  // whether a reader is listening before the window is made

  friend void PrintTo(const AnnouncerCase& c, std::ostream* os) { *os << c.name; }
};

class AnnouncerTest : public ::testing::TestWithParam<AnnouncerCase> {};

// Readers say an announcement alone, and it may show nothing to a learner who sees the screen.
// With Qt 6.4 it is a notification that appears, which Orca 43 reads without the word
// "notification" inside a status bar; with a reader already listening, Qt asks for the objects'
// interfaces while they are being made. Qt 6.8 sends the announcement itself, which Orca 48 says
// alone, where it says "notification" before any notification. On Windows it is a text value of
// the window, which Qt raises from the window's element as a UI Automation notification, and
// nothing of it is in the tree a reader walks.
TEST_P(AnnouncerTest, AnnouncementsAreSaidAloneAndShowNothing) {
  std::optional<AccessibleEvents> reader;
  if (GetParam().readerFirst) reader.emplace();
  RecordingClipPlayer player;
  ShownForm1 window(player);
  if (!reader) reader.emplace();
  ChooseSubtraction(window);

  const std::vector<QString> announced = reader->Announcements();
  ASSERT_EQ(announced.size(), 1U);
  EXPECT_EQ(announced.front(), WordsOnShow(window));
  QWidget* source = nullptr;
  for (const AccessibleEvents::Event& event : reader->events) {
    if (AccessibleEvents::IsAnnouncement(event)) source = qobject_cast<QWidget*>(event.object);
  }
  ASSERT_NE(source, nullptr);
#if defined(Q_OS_WIN)
  EXPECT_EQ(source, &window.form);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(source)->role(), QAccessible::Window);
  std::vector<QWidget*> shown;
  for (QWidget* child : window.form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(child);
    if (accessible != nullptr && !accessible->state().invisible && child->size().isEmpty()) {
      shown.push_back(child);
    }
  }
  EXPECT_TRUE(shown.empty()) << shown.front()->metaObject()->className() << " has no size";
#elif QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  EXPECT_TRUE(source->size().isEmpty()) << source->width() << "x" << source->height();
  EXPECT_EQ(source->parentWidget(), &window.form);
#else
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(source);
  EXPECT_EQ(accessible->role(), QAccessible::Notification);
  EXPECT_EQ(accessible->text(QAccessible::Name), WordsOnShow(window));
  EXPECT_EQ(accessible->parent()->role(), QAccessible::StatusBar);
  for (QWidget* widget : {source, source->parentWidget()}) {
    EXPECT_TRUE(widget->size().isEmpty()) << widget->width() << "x" << widget->height();
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Readers, AnnouncerTest,
                         ::testing::Values(AnnouncerCase{"ReaderStartsFirst", true},
                                           AnnouncerCase{"ReaderStartsLater", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Built with Qt 6.4 and run with Qt 6.8's libraries, the program has no announcement to send, and
// Qt 6.8 sends a description's text with its change: each message becomes a new description of
// the widget around the window's controls, which the reader says alone, even when the message is
// the one before. On Windows the program carries its own Qt, and each message is announced as on
// the Qt it was built with.
TEST(AnnouncerTest, OnANewerQtEachMessageIsANewDescriptionAroundTheControls) {
  QMainWindow window;
  auto* controls = new QWidget(&window);
  window.setCentralWidget(controls);
  Announcer announcer(&window, QVersionNumber(6, 8, 2));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  AccessibleEvents events;
  const std::vector<QString> messages = {"28 plus 79", "Not yet: 28 plus 79", "Not yet: 28 plus 79",
                                         "Not yet: 28 plus 79", "5 minus 2"};

  for (const QString& message : messages) announcer.Announce(message);

#if defined(Q_OS_WIN)
  EXPECT_FALSE(announcer.ChangesCarryText());
  EXPECT_EQ(events.Announcements(), messages);
  EXPECT_TRUE(events.Descriptions(controls, QAccessible::DescriptionChanged).empty());
#elif QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  EXPECT_TRUE(announcer.ChangesCarryText());
  EXPECT_EQ(events.Announcements(), messages);
#else
  EXPECT_TRUE(announcer.ChangesCarryText());
  const std::vector<QString> described =
      events.Descriptions(controls, QAccessible::DescriptionChanged);
  ASSERT_EQ(described.size(), messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(described[i].trimmed(), messages[i]) << i;
    if (i > 0) {
      EXPECT_NE(described[i], described[i - 1]) << i;
    }
  }
  EXPECT_TRUE(events.Announcements().empty()) << "no notification appears";
  EXPECT_TRUE(window.accessibleDescription().isEmpty());
#endif
}

// When the focus comes into the answer box, the reader reads the box and its description, which
// must already be the new problem's.
TEST(DescriptionTest, TheFocusArrivesWithTheNewProblem) {
  RecordingClipPlayer player;
  ShownForm1 window(player, FixedDice());
  AccessibleEvents events;

  QTest::keyClick(window.Kom(kAddition), Qt::Key_Space);

  ASSERT_TRUE(window.Answer()->hasFocus());
  EXPECT_EQ(events.Descriptions(window.Answer(), QAccessible::Focus),
            std::vector<QString>{WordsOnShow(window)});
}

struct SelectionCase {
  const char* name;
  void (*setUp)(ShownForm1&);
  std::vector<QAccessible::Event> told;  // about the answer box's caret and selection, in order

  friend void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }
};

// Qt tells a move of the caret only while nothing is selected, and a reader such as Orca 48 says
// a selection made after Enter only when it finds it at a move of the caret: a wrong answer is
// told as the caret going to its start, then the selection. One already selected is not told
// again.
const SelectionCase kSelections[] = {
    {"WrongAnswer",
     [](ShownForm1& w) {
       ChooseSubtraction(w);
       QTest::keyClicks(w.Answer(), "999");
     },
     {QAccessible::TextCaretMoved, QAccessible::TextSelectionChanged}},
    {"SecondWrongAnswer", AnswerWrong, {}},
};

class SelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionTest, AWrongAnswerIsToldSelectedFromItsStart) {
  const SelectionCase& c = GetParam();
  RecordingClipPlayer player;
  ShownForm1 window(player, FixedDice());
  AccessibleEvents events;
  c.setUp(window);
  events.events.clear();

  QTest::keyClick(window.Answer(), Qt::Key_Return);

  std::vector<QAccessible::Event> told;
  for (const AccessibleEvents::Event& event : events.events) {
    if (event.object == window.Answer() && (event.type == QAccessible::TextCaretMoved ||
                                            event.type == QAccessible::TextSelectionChanged)) {
      told.push_back(event.type);
    }
  }
  EXPECT_EQ(told, c.told);
  EXPECT_EQ(window.Answer()->selectedText(), "999");
}

INSTANTIATE_TEST_SUITE_P(Steps, SelectionTest, ::testing::ValuesIn(kSelections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RelationTest, TheProblemLabelsLabelTheAnswerBox) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  QAccessibleInterface* answer = QAccessible::queryAccessibleInterface(window.Answer());

  std::vector<QObject*> labels;
  for (const auto& [label, relation] : answer->relations(QAccessible::Label)) {
    labels.push_back(label->object());
  }

  EXPECT_EQ(labels, (std::vector<QObject*>{window.Find("first"), window.Find("sign"),
                                           window.Find("bottom")}));
  EXPECT_EQ(answer->text(QAccessible::Name), "Answer");
}

// The rule only draws the column sum, which the answer box already tells in words.
TEST(RuleTest, TheRuleIsOnScreenButHiddenFromScreenReaders) {
  RecordingClipPlayer player;
  ShownForm1 window(player);
  QWidget* rule = window.Find("Line1");
  ASSERT_TRUE(rule->isVisible());

  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(rule);
  EXPECT_EQ(accessible->role(), QAccessible::Separator);
  EXPECT_TRUE(accessible->state().invisible);
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(window.Find("first"))->state().invisible);
}

// What a learner's choice leaves behind, to compare two ways of making it.
struct Outcome {
  DrillState state;
  QStringList captions;
  QString answerText;
  QRect answerGeometry;
  std::vector<std::string> played;

  friend bool operator==(const Outcome&, const Outcome&) = default;
  friend void PrintTo(const Outcome& o, std::ostream* os) {
    *os << o.captions.join(" ").toStdString() << ", answer \"" << o.answerText.toStdString()
        << "\" at " << o.answerGeometry.x() << "," << o.answerGeometry.y() << ", "
        << o.played.size() << " clips";
  }
};

// Also says where the focus ended.
Outcome Drive(void (*setUp)(ShownForm1&), const std::function<void(ShownForm1&)>& act,
              QString& focus) {
  RecordingClipPlayer player;
  ShownForm1 window(player, FixedDice());
  setUp(window);
  act(window);
  focus = QApplication::focusWidget()->objectName();
  return {window.form.state(),
          {window.Caption("first"), window.Caption("sign"), window.Caption("bottom")},
          window.Answer()->text(),
          window.Answer()->geometry(),
          player.played};
}

// Runs an accessibility action as an assistive tool does, and waits until a button it presses
// has come up again, which Qt animates.
void DoAction(QWidget* widget, const QString& action) {
  QAccessibleActionInterface* actions =
      QAccessible::queryAccessibleInterface(widget)->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(action))
      << actions->actionNames().join(", ").toStdString();
  actions->doAction(action);
  auto* button = qobject_cast<QAbstractButton*>(widget);
  ASSERT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }));
}

struct ChoiceCase {
  const char* name;
  void (*setUp)(ShownForm1&);
  const char* control;
  void (*choose)(ShownForm1&, QWidget* control);
  const char* focus = "Answer";  // where the focus is afterwards

  friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

void Toggle(ShownForm1&, QWidget* control) { DoAction(control, "Toggle"); }
void Press(ShownForm1&, QWidget* control) { DoAction(control, "Press"); }
void TypeRightAnswer(ShownForm1& window) {
  window.Click(window.Kom(kMultiplication));
  QTest::keyClicks(window.Answer(), window.RightAnswerText());
}

const ChoiceCase kChoices[] = {
    {"AdditionToggled", Nothing, "Kom(0)", Toggle},
    {"SubtractionToggled", Nothing, "Kom(1)", Toggle},
    {"MultiplicationToggled", Nothing, "Kom(2)", Toggle},
    {"DivisionToggled", Nothing, "Kom(3)", Toggle},
    {"OperationToggledAfterAnother", ChooseSubtraction, "Kom(3)", Toggle},
    {"TableToggled", [](ShownForm1& w) { w.Click(w.Kom(kDivision)); }, "tableoption(7)", Toggle},
    {"LayoutToggled", ChooseSubtraction, "sideways", Toggle},
    {"OperationByArrowKey",
     [](ShownForm1& w) {
       ChooseSubtraction(w);
       QTest::keyClick(w.Answer(), Qt::Key_Backtab);
     },
     "Kom(2)",
     [](ShownForm1&, QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); },
     "Kom(2)"},
    {"SelectedOperationBySpace", ChooseSubtraction, "Kom(1)",
     [](ShownForm1&, QWidget* control) {
       control->setFocus();
       QTest::keyClick(control, Qt::Key_Space);
     }},
    {"RightAnswerPressed", TypeRightAnswer, "Command1", Press},
    {"WrongAnswerPressed",
     [](ShownForm1& w) {
       ChooseSubtraction(w);
       QTest::keyClicks(w.Answer(), "999");
     },
     "Command1", Press},
};

class ChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// With the same dice, running the action twice or not at all would show another problem. The
// arrow keys leave the focus in the group, as they always have, so the learner can go on.
TEST_P(ChoiceTest, EveryWayOfChoosingRunsTheActionOnceAsAClickDoes) {
  const ChoiceCase& c = GetParam();
  QString focus;
  QString focusAfterClick;
  const Outcome chosen = Drive(
      c.setUp, [&](ShownForm1& w) { c.choose(w, w.Find(c.control)); }, focus);
  const Outcome clicked = Drive(
      c.setUp, [&](ShownForm1& w) { w.Click(w.Find(c.control)); }, focusAfterClick);

  EXPECT_EQ(chosen, clicked);
  EXPECT_EQ(focus, c.focus);
}

INSTANTIATE_TEST_SUITE_P(Ways, ChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brimbel::testing
