/*
 * Plays a seeded stream of clicks and keys against the window and judges each step by rules
 * instead of a fixed script. For each step, Run records what is on show, lets RandomEvent act,
 * ends a sentence if one is being held, and then asks CheckSentence whether the change was right
 * and CheckWindow whether the widgets agree with the drill's state. The one seed feeds both the
 * choice of events and the window's problems, so a run can be repeated. The checks return an empty
 * string when all is well and otherwise the broken rule in words.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/HeldClipPlayer.h"
#include "window/Form1Fixture.h"
#include "window/Twips.h"

// Drives the window with long random sequences of what a learner can do and checks after every
// event what must always hold. BRIMBEL_RANDOM_SEED and BRIMBEL_RANDOM_EVENTS override the fixed
// seed and the length, for longer runs by hand; a failure prints the seed that reproduces it.

namespace brimbel::testing {
namespace {

constexpr std::uint64_t kFixedSeed = 20261214;
// About two seconds in the plain build; the sanitizer build is several times slower.
constexpr std::uint64_t kEvents = 1500;
constexpr std::size_t kEventsShownOnFailure = 25;

// An unset or empty variable gives the fallback. Base 0 lets the value be written in decimal, in
// hexadecimal with 0x or in octal with a leading 0, so 010 means 8.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 0) : fallback;
}

// Every control a learner can click, by name.
std::vector<QString> ControlNames() {
  // Labels, the frame and the rule are listed beside the buttons, since a learner can click those
  // too and the rules must hold afterwards.
  std::vector<QString> names = {"Label1",   "first",    "bottom",    "sign",
                                "sideways", "UpDown",   "kindomath", "equalsign",
                                "Answer",   "Command1", "Frame1",    "Line1"};
  for (int kind = 0; kind < 4; ++kind) names.push_back(QString("Kom(%1)").arg(kind));
  for (int table = 1; table <= kTableCount; ++table) {
    names.push_back(QString("tableoption(%1)").arg(table));
  }
  return names;
}

// What the window showed just before an event, to judge what the event did.
struct Before {
  DrillState state;
  QString answerText;
  // The table choice is 0 until an operation is picked; up to then there is no problem that an
  // answer could be right for.
  bool picked = false;
  bool sentenceLayout = false;
};

class RandomDrive {
 public:
  explicit RandomDrive(std::uint64_t seed)
      : dice_(seed), window_(player_, ProblemRandom([seed] { return seed; })) {}

  // Runs `events` random events; stops at the first broken rule and describes it.
  std::string Run(std::uint64_t events) {
    for (std::uint64_t step = 1; step <= events; ++step) {
      // Taken before the event, because a right answer replaces the problem it has to be judged
      // against.
      const Before before = Look();
      const std::size_t playedBefore = player_.played.size();
      Submit submit = Submit::None;
      recent_.push_back(RandomEvent(submit));
      // The checks describe a window at rest, so a sentence started by this event is ended before
      // they run.
      if (player_.Speaking() && !ActDuringSentence()) {
        return Failure(step, "the window did not move on after the sentence");
      }
      // Added after the event that started the sentence, which keeps the failure list in the order
      // things happened.
      recent_.insert(recent_.end(), duringSentence_.begin(), duringSentence_.end());
      duringSentence_.clear();
      while (recent_.size() > kEventsShownOnFailure) recent_.pop_front();

      // Only the clips added in this step. One set off by an event during the sentence would land
      // here too and make the comparison in CheckSentence fail.
      std::vector<std::string> spoken(
          player_.played.begin() + static_cast<std::ptrdiff_t>(playedBefore), player_.played.end());
      std::string broken = CheckSentence(before, spoken, submit);
      if (broken.empty()) broken = CheckWindow();
      if (!broken.empty()) return Failure(step, broken);
      if (!spoken.empty()) ++sentences_;
    }
    return {};
  }

  std::uint64_t sentences() const { return sentences_; }

 private:
  // Events whose effect on the answer can be foretold: Enter in the answer box, a click on OK.
  enum class Submit { None, Predicted };

  Before Look() {
    return {window_.form.state(), window_.Answer()->text(), window_.form.state().tablechoice != 0,
            window_.Find<QRadioButton>("sideways")->isChecked()};
  }

  // Gives 0 to count - 1, so count must be at least 1. The standard fixes the engine's numbers but
  // not the distribution's, so a seed may give another drive with another standard library.
  int Roll(int count) { return std::uniform_int_distribution<int>(0, count - 1)(dice_); }

  // Keys go where a real keyboard would send them: to the focused widget, or to the active window
  // when nothing has the focus.
  static QWidget* KeyTarget() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : QApplication::activeWindow();
  }

  std::string RandomEvent(Submit& submit) {
    // A learner who has typed the right answer often sends it straight away.
    const bool sendRightAnswer = justTypedRightAnswer_ && Roll(2) == 0;
    // Cleared before the switch, so the bias lasts for one event only; TypeRightAnswer may set it
    // again below.
    justTypedRightAnswer_ = false;
    // After a right answer, half the time only 6 or 7 can come up: Enter or a click on OK.
    // Otherwise, out of twelve, three rolls click any control, two type the right answer, one each
    // types text, presses Enter, clicks OK and clicks the answer box, and the last three, 9 to 11,
    // press a key.
    switch (sendRightAnswer ? 6 + Roll(2) : Roll(12)) {
      case 0:
      case 1:
      case 2:
        return ClickControl(
            controls_[static_cast<std::size_t>(Roll(static_cast<int>(controls_.size())))], submit);
      case 3:
      case 4:
        return TypeRightAnswer();
      case 5:
        return TypeText();
      case 6:
        return PressEnter(submit);
      case 7:
        return ClickControl("Command1", submit);
      case 8:
        return ClickControl("Answer", submit);
      default:
        return PressKey();
    }
  }

  std::string ClickControl(const QString& name, Submit& submit) {
    QWidget* control = window_.Find(name);
    // Nobody can click what is not on show.
    if (!control->isVisible()) return "(hidden " + name.toStdString() + ")";
    // A disabled button ignores the click, so nothing is predicted for it.
    if (name == "Command1" && control->isEnabled()) {
      submit = Submit::Predicted;
    }
    window_.Click(control);
    return "click " + name.toStdString();
  }

  // While a sentence is held, sometimes acts on the window, all of which must come to nothing;
  // then ends the sentence and lets the window move on.
  bool ActDuringSentence() {
    if (Roll(2) == 0) {
      for (int count = 1 + Roll(3); count > 0; --count) {
        // A submit made now must have no effect, so its prediction is dropped and the step is
        // still judged by the event that started the sentence.
        Submit ignored = Submit::None;
        duringSentence_.push_back("  while it was spoken: " + RandomEvent(ignored));
      }
    }
    // The sentence has to be ended first; the wait then runs the event loop until the window has
    // moved on, and gives false if it has not.
    player_.EndSentences();
    return window_.WaitForSentenceEnd();
  }

  std::string TypeRightAnswer() {
    QWidget* target = KeyTarget();
    const QString answer = QString::number(window_.form.state().rightanswer);
    // Two times in three the old text is selected first and replaced. Otherwise the digits join
    // what is there: with 1 in the box, typing 12 can leave 112, so wrong answers arise as well.
    const bool over = Roll(3) != 0;
    if (over) QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(target, answer);
    justTypedRightAnswer_ = true;
    return std::string(over ? "type over with " : "type ") + "the right answer " +
           answer.toStdString() + " in " + target->objectName().toStdString();
  }

  std::string TypeText() {
    // The array holds 18 characters and a closing null; taking 1 from its size keeps the null out
    // of the draw.
    static const char kKeys[] = "0123456789 abcxyzQ";
    QWidget* target = KeyTarget();
    QString text;
    // One to four characters: the fourth tries the limit of three that CheckWindow holds the
    // answer box to.
    for (int length = 1 + Roll(4); length > 0; --length) {
      text += QChar(kKeys[Roll(static_cast<int>(sizeof kKeys) - 1)]);
    }
    QTest::keyClicks(target, text);
    return "type \"" + text.toStdString() + "\" in " + target->objectName().toStdString();
  }

  std::string PressEnter(Submit& submit) {
    QWidget* target = KeyTarget();
    // Decided before the key is sent, as handling it may move the focus. Enter on a focused OK
    // button also submits but is not predicted: a sentence it brings is still checked, though none
    // is demanded.
    if (target == window_.Answer()) {
      submit = Submit::Predicted;
    }
    QTest::keyClick(target, Qt::Key_Return);
    return "Enter in " + target->objectName().toStdString();
  }

  std::string PressKey() {
    static const Qt::Key kKeys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Tab, Qt::Key_Backtab,
                                    Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Up,  Qt::Key_Down,
                                    Qt::Key_Space,     Qt::Key_Home,   Qt::Key_End};
    QWidget* target = KeyTarget();
    const Qt::Key key = kKeys[Roll(static_cast<int>(std::size(kKeys)))];
    QTest::keyClick(target, key);
    return "key " + QKeySequence(key).toString().toStdString() + " in " +
           target->objectName().toStdString();
  }

  // Judges two things: that any sentence spoken was earned by the answer in the box before the
  // event, and, for a predicted submit, that the right or wrong answer had its full effect.
  std::string CheckSentence(const Before& before, const std::vector<std::string>& spoken,
                            Submit submit) {
    // Compared as text, so 07 does not count as 7.
    const bool right =
        before.picked && before.answerText.toStdString() == DecimalText(before.state.rightanswer);
    if (!spoken.empty()) {
      if (!right) {
        return "a sentence was spoken for the wrong answer \"" + before.answerText.toStdString() +
               "\"";
      }
      // Compared with the problem from before the event, since the window already shows the next
      // one.
      if (spoken != window_.SentenceFor(before.state)) {
        return "the sentence spoken is not the one for the problem on show";
      }
      const DrillState& now = window_.form.state();
      if (now.mathkind != before.state.mathkind || now.tablechoice != before.state.tablechoice) {
        return "the problem after a right answer is of another kind or table";
      }
      if (!window_.Answer()->text().isEmpty()) return "the answer box was not emptied";
      if (window_.Find<QRadioButton>("sideways")->isChecked() != before.sentenceLayout) {
        return "the layout changed while a sentence was spoken";
      }
    }
    // Other events may change the problem freely, for instance by picking an operation, so nothing
    // more can be asked of them.
    if (submit != Submit::Predicted) return {};
    if (right && spoken.empty()) return "a right answer was not spoken";
    if (!right) {
      if (!(window_.form.state() == before.state)) return "a wrong answer changed the problem";
      const QString text = window_.Answer()->text();
      // An empty box passes too: its selected text is empty like its text, and selectionStart()
      // gives -1 when nothing is selected.
      if (window_.Answer()->selectedText() != text || window_.Answer()->selectionStart() > 0) {
        return "a wrong answer was not selected whole";
      }
    }
    return {};
  }

  std::string CheckWindow() {
    std::string broken;
    // Keeps the first broken rule. The checks after it still run but do not overwrite it, so
    // earlier rules should be the more telling ones.
    const auto expect = [&broken](bool holds, const std::string& rule) {
      if (!holds && broken.empty()) broken = rule;
    };
    const DrillState& state = window_.form.state();
    const bool picked = state.tablechoice != 0;
    const QString answer = window_.Answer()->text();
    expect(answer.size() <= 3, "the answer box holds \"" + answer.toStdString() + "\"");

    int checkedKinds = 0;
    for (int kind = 0; kind < 4; ++kind) checkedKinds += window_.Kom(kind)->isChecked();
    // Addition and subtraction do not use the tables, so their buttons are enabled only for the
    // other two operations.
    const bool tablesWanted =
        picked && (state.mathkind == kMultiplication || state.mathkind == kDivision);
    for (int table = 1; table <= kTableCount; ++table) {
      QRadioButton* option = window_.TableOption(table);
      expect(option->isEnabled() == tablesWanted,
             "table button " + std::to_string(table) + " is " +
                 (option->isEnabled() ? "enabled" : "disabled"));
      // Before the first problem the buttons still show a selection, the one for all tables.
      // Checking every button against this number also proves that exactly one is selected.
      const int chosen = picked ? state.tablechoice : kTableAll;
      expect(option->isChecked() == (table == chosen),
             "table button " + std::to_string(table) + " shows the wrong selection");
    }

    const std::string first = window_.Caption("first").toStdString();
    const std::string sign = window_.Caption("sign").toStdString();
    const std::string bottom = window_.Caption("bottom").toStdString();
    if (!picked) {
      expect(checkedKinds == 0, "an operation shows selected before one was picked");
      expect(first == "?" && sign == "?" && bottom == "?", "a problem shows before any was picked");
      expect(!window_.Answer()->isEnabled(), "the answer box is enabled before a problem");
      expect(!window_.Find("Command1")->isEnabled(), "OK! is enabled before a problem");
    } else {
      expect(checkedKinds == 1 && window_.Kom(state.mathkind)->isChecked(),
             "the selected operation is not the drill's");
      expect(sign == SignGlyph(state.mathkind), "sign shows " + sign);
      // In Division the label shows the dividend and not firstnumber, which holds the quotient:
      // for 12 / 3 the state has firstnumber 4 and bottomnumber 3, and the label reads 12.
      expect(first == DecimalText(ShownFirstNumber(state)),
             "first shows " + first + ", the drill holds " + DecimalText(ShownFirstNumber(state)));
      expect(bottom == DecimalText(state.bottomnumber),
             "bottom shows " + bottom + ", the drill holds " + DecimalText(state.bottomnumber));
      expect(WellFormed(state), "the drill holds a malformed problem");
      expect(window_.Answer()->isEnabled(), "the answer box is disabled during a problem");
      expect(window_.Find("Command1")->isEnabled(), "OK! is disabled during a problem");
    }

    const bool sentenceLayout = window_.Find<QRadioButton>("sideways")->isChecked();
    expect(sentenceLayout != window_.Find<QRadioButton>("UpDown")->isChecked(),
           "both or neither layout button selected");
    expect(window_.Find("equalsign")->isVisible() == sentenceLayout &&
               window_.Find("Line1")->isVisible() == !sentenceLayout,
           "the equals sign and the rule do not match the layout");
    // Only the corner matters, so width and height are 0. At 15 twips to the pixel, first belongs
    // at 280, 24 in the sentence and at 448, 0 in the column.
    const QPoint firstAt =
        sentenceLayout ? TwipsRect(4200, 360, 0, 0).topLeft() : TwipsRect(6720, 0, 0, 0).topLeft();
    expect(window_.Find("first")->pos() == firstAt, "first is out of its layout's place");
    return broken;
  }

  // The problem's numbers lie in their ranges and the answer is right for them, with the table
  // in its place: on top in Multiplication, the divisor in Division.
  static bool WellFormed(const DrillState& s) {
    const bool table = s.tablechoice >= 1 && s.tablechoice <= kTableCount;
    const bool upToTwelve =
        s.firstnumber >= 1 && s.firstnumber <= 12 && s.bottomnumber >= 1 && s.bottomnumber <= 12;
    // With table 7, the product 7 x 4 has the 7 in firstnumber, while 28 / 7 has it in
    // bottomnumber and the quotient 4 in firstnumber.
    const bool tableInPlace =
        s.tablechoice == kTableAll ||
        (s.mathkind == kMultiplication ? s.firstnumber : s.bottomnumber) == s.tablechoice;
    switch (s.mathkind) {
      case kAddition:
        return table && s.firstnumber >= 1 && s.firstnumber <= 100 && s.bottomnumber >= 1 &&
               s.bottomnumber <= 100 && s.rightanswer == s.firstnumber + s.bottomnumber;
      // The lower number never exceeds the upper, so the answer runs from 0 to 99 and needs no
      // minus sign.
      case kSubtraction:
        return table && s.bottomnumber >= 1 && s.bottomnumber <= s.firstnumber &&
               s.firstnumber <= 100 && s.rightanswer == s.firstnumber - s.bottomnumber;
      case kMultiplication:
        return table && upToTwelve && tableInPlace &&
               s.rightanswer == s.firstnumber * s.bottomnumber;
      case kDivision:
        return table && upToTwelve && tableInPlace && s.rightanswer == s.firstnumber;
      default:
        return false;
    }
  }

  // Steps count from 1, and the events are listed oldest first, at most kEventsShownOnFailure of
  // them.
  std::string Failure(std::uint64_t step, const std::string& broken) const {
    std::ostringstream out;
    out << "after event " << step << ": " << broken << "\nthe last events:\n";
    for (const std::string& event : recent_) out << "  " << event << "\n";
    return out.str();
  }

  // Members are made in this order: player_ must stand before window_, which is constructed with
  // it, and is destroyed after it.
  std::mt19937_64 dice_;
  HeldClipPlayer player_;
  ShownForm1 window_;
  const std::vector<QString> controls_ = ControlNames();
  std::deque<std::string> recent_;
  bool justTypedRightAnswer_ = false;
  std::vector<std::string> duringSentence_;
  std::uint64_t sentences_ = 0;
};

TEST(RandomDriveTest, EveryRuleHoldsAfterEveryEvent) {
  const std::uint64_t seed = FromEnvironment("BRIMBEL_RANDOM_SEED", kFixedSeed);
  const std::uint64_t events = FromEnvironment("BRIMBEL_RANDOM_EVENTS", kEvents);
  RandomDrive drive(seed);

  const std::string failure = drive.Run(events);

  // The message names both the seed and the length, which together repeat the run. Without a
  // failure, the number of sentences is checked as well: 1500 events must bring at least 37, as
  // 1500 / 40 is rounded down.
  if (!failure.empty()) {
    ADD_FAILURE() << failure << "to repeat: BRIMBEL_RANDOM_SEED=" << seed
                  << " BRIMBEL_RANDOM_EVENTS=" << events;
  } else {
    // A drive that seldom got a right answer through would have checked little.
    EXPECT_GE(drive.sentences(), events / 40);
  }
  std::cout << events << " events, " << drive.sentences() << " sentences spoken\n";
}

}  // namespace
}  // namespace brimbel::testing
