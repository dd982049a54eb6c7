#include "window/Form1.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "window/AnswerBox.h"
#include "window/FirstPaint.h"
#include "window/Form1Accessible.h"
#include "window/KeepFixedSize.h"
#include "window/Layouts.h"
#include "window/OptionChoice.h"
#include "window/Twips.h"
#include "window/WindowIcon.h"

namespace brimbel {
namespace {

// The client area below the menu bar; the menu bar and the window manager's frame add to it.
constexpr int kClientWidthTwips = 9555;
constexpr int kClientHeightTwips = 4980;

QFont WindowFont() {
  QFont font("Times New Roman");
  font.setPointSizeF(8.25);
  return font;
}

}  // namespace

Form1::Form1(ClipPlayer& player, ProblemRandom random)
    : speaker_(player),
      drill_(
          view_,
          [this](const DrillState& state, std::function<void()> spoken) {
            SpeakSentence(state, std::move(spoken));
          },
          std::move(random)) {
  InstallForm1Accessible();
  setObjectName("Form1");
  setWindowTitle("Brimbel");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  KeepFixedSize(*this);
  // Decoding the icon's pictures would hold up the window's first sight.
  AfterFirstPaint(*this, [this] { setWindowIcon(WindowIcon()); });

  auto* clientArea = new QWidget(this);
  clientArea->setObjectName("clientArea");
  clientArea->setFont(WindowFont());
  clientArea->setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
  setCentralWidget(clientArea);
  controls_ = BuildForm1Controls(clientArea);
  BuildMenu();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // Where the window first shows, near the screen's top left; a window manager may differ.
  move(0, TwipsToPixels(1650));

  controls_.first->setAccessibleName(ProblemLabelAccessibleName(first, "?"));
  controls_.sign->setAccessibleName(ProblemLabelAccessibleName(sign, "?"));
  controls_.bottom->setAccessibleName(ProblemLabelAccessibleName(bottom, "?"));
  // No table can be picked before there is a problem to pick it for.
  for (int table = 1; table <= kTableCount; ++table) view_.SetEnabled(tableoption(table), false);
  // The operation is the first thing to choose; the focus waits there when the window opens.
  controls_.Kom[kAddition]->setFocus(Qt::OtherFocusReason);
  WireEvents();
}

void Form1::BuildMenu() {
  QMenu* mnuMath = menuBar()->addMenu("&Brimbel");
  mnuMath->setObjectName("mnuMath");
  QAction* mnuMathQuit = mnuMath->addAction("&Quit");
  mnuMathQuit->setObjectName("mnuMathQuit");
  // The platform's standard Quit key, which is Ctrl+Q on Linux desktops; Ctrl+Q also where the
  // platform names none, as on Qt's offscreen platform.
  QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
  if (quitKeys.isEmpty()) quitKeys = {QKeySequence(Qt::CTRL | Qt::Key_Q)};
  mnuMathQuit->setShortcuts(quitKeys);
  mnuMathQuit_ = mnuMathQuit;
  // Quitting ends the program at once even while a sentence is spoken, as closing the window does.
  speaker_.LetThrough(*mnuMathQuit);
}

// Every event of the window and the action it runs.
void Form1::WireEvents() {
  // Each of these shows a new problem, whose sentence the player then gets ready for; so does the
  // end of a sentence (SpeakSentence). At the start screen there is nothing to get ready for.
  for (std::int16_t kind = 0; kind < 4; ++kind) {
    RunWhenChosen(controls_.Kom[kind], this, [this, kind] {
      Act([this, kind] {
        drill_.ChooseKind(kind);
        speaker_.GetReady();
      });
    });
  }
  for (std::int16_t table = 1; table <= kTableCount; ++table) {
    RunWhenChosen(controls_.tableoption[table], this, [this, table] {
      Act([this, table] {
        drill_.ChooseTable(table);
        speaker_.GetReady();
      });
    });
  }
  const auto checkAnswer = [this] { Act([this] { drill_.CheckAnswer(); }); };
  connect(controls_.Command1, &QPushButton::clicked, this, checkAnswer);
  connect(controls_.Answer, &AnswerBox::EnterPressed, this, checkAnswer);
  // The problem is told before the layout moves the focus, so that the focus brings it along.
  RunWhenChosen(controls_.UpDown, this, [this] {
    Act([this] {
      view_.RetellProblem();
      SetLayoutUpDown(view_);
    });
  });
  RunWhenChosen(controls_.sideways, this, [this] {
    Act([this] {
      view_.RetellProblem();
      SetLayoutSentence(view_);
    });
  });
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    if (button->isCheckable()) {
      connect(button, &QAbstractButton::toggled, this, [this] { KeepChecksDuringSentence(); });
    }
  }
  // Quit closes the window, and closing it, from the menu or the title bar, runs QuitProgram.
  connect(mnuMathQuit_, &QAction::triggered, this, &QWidget::close);
}

// Clicks and keys do not get here while a sentence is spoken, but an action asked for another
// way does, such as a screen reader's "press", which clicks the button directly: it is refused.
void Form1::Act(const std::function<void()>& action) {
  if (!speaker_.Speaking()) action();
}

// A screen reader's "toggle" checks an option button without clicking it: the check is set back.
void Form1::KeepChecksDuringSentence() {
  if (!speaker_.Speaking()) return;
  for (QAbstractButton* button : checkedBeforeSentence_) button->setChecked(true);
}

void Form1::SpeakSentence(const DrillState& state, std::function<void()> spoken) {
  checkedBeforeSentence_.clear();
  for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
    if (button->isChecked()) checkedBeforeSentence_.push_back(button);
  }
  // The busy sign goes before the drill moves on, so a screen reader hears of the next problem
  // from a window that is no longer busy.
  speaker_.Speak(state, [this, spoken = std::move(spoken)] {
    busy_.Hide();
    if (spoken) spoken();
    speaker_.GetReady();
  });
  if (speaker_.Speaking()) busy_.Show();
}

void Form1::QuitProgram() {
  speaker_.Stop();
  QCoreApplication::exit(0);
}

void Form1::closeEvent(QCloseEvent* event) {
  event->accept();
  QuitProgram();
}

}  // namespace brimbel
