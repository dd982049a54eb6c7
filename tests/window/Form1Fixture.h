#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <utility>

#include "engine/DrillState.h"
#include "speech/ClipNames.h"
#include "window/Form1.h"

namespace brimbel::testing {

// The window shown and active on the offscreen platform, speaking through the given player.
class ShownForm1 {
 public:
  explicit ShownForm1(ClipPlayer& player, ProblemRandom random = ProblemRandom())
      : form(player, std::move(random)) {
    form.show();
    // Activation is asked for once the window is on the screen, not while it is being mapped:
    // under Wine on a busy machine, asked as it was shown, it was now and then left inactive.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  template <typename Widget = QWidget>
  Widget* Find(const QString& name) {
    auto* widget = form.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }

  QString Caption(const QString& label) { return Find<QLabel>(label)->text(); }
  QLineEdit* Answer() { return Find<QLineEdit>("Answer"); }
  QRadioButton* Kom(int kind) { return Find<QRadioButton>(QString("Kom(%1)").arg(kind)); }
  QRadioButton* TableOption(int table) {
    return Find<QRadioButton>(QString("tableoption(%1)").arg(table));
  }

  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

  // Lets the event loop run until the window has moved on from a sentence; false if it does
  // not within the time given.
  bool WaitForSentenceEnd(int milliseconds = 5000) {
    return QTest::qWaitFor([this] { return !form.Speaking(); }, milliseconds);
  }

  // The problem as a learner reads it off the labels, with its answer worked out.
  DrillState ShownProblem() {
    DrillState shown;
    const QString glyph = Caption("sign");
    for (std::int16_t kind = kAddition; kind <= kDivision; ++kind) {
      if (glyph == QString::fromUtf8(SignGlyph(kind).data())) shown.mathkind = kind;
    }
    const int top = Caption("first").toInt();
    shown.bottomnumber = static_cast<std::int16_t>(Caption("bottom").toInt());
    shown.firstnumber =
        static_cast<std::int16_t>(shown.mathkind == kDivision ? top / shown.bottomnumber : top);
    const int answers[] = {top + shown.bottomnumber, top - shown.bottomnumber,
                           top * shown.bottomnumber, shown.firstnumber};
    shown.rightanswer = static_cast<std::int16_t>(answers[shown.mathkind]);
    return shown;
  }

  QString RightAnswerText() { return QString::number(ShownProblem().rightanswer); }

  std::vector<std::string> SentenceFor(const DrillState& state) {
    std::vector<std::string> clips;
    for (std::string_view clip : SentenceClips(state)) clips.emplace_back(clip);
    return clips;
  }

  Form1 form;
};

// Runs the application's own event loop, as the program does, until something quits it; a
// watchdog quits it with 1 if nothing else does within the time given.
inline int RunEventLoop(int watchdogMilliseconds = 5000) {
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  watchdog.start(watchdogMilliseconds);
  return QApplication::exec();
}

}  // namespace brimbel::testing
