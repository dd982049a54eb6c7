#pragma once

#include <QMainWindow>
#include <functional>
#include <vector>

#include "engine/Drill.h"
#include "speech/ClipPlayer.h"
#include "window/Announcer.h"
#include "window/BusySign.h"
#include "window/Form1Controls.h"
#include "window/SentenceSpeaker.h"
#include "window/WidgetDrillView.h"

class QAbstractButton;

namespace brimbel {

// The program's one window: the drill's controls, the menu, and which event runs which action.
// It owns the drill and its state; the clip player is the caller's and must outlive it. The
// drill's dice can be passed in, so a test can make every problem of a run repeatable.
class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit Form1(ClipPlayer& player, ProblemRandom random = ProblemRandom());

  // What the drill holds, for checking that the window shows it.
  const DrillState& state() const { return drill_.state(); }

  // True while a right answer is being read aloud and the window takes no action.
  bool Speaking() const { return speaker_.Speaking(); }
  // True while the window shows that it is busy: from the start of a sentence to its end.
  bool Busy() const { return busy_.Shown(); }

  // Ends the program at once, cutting short a sentence being spoken.
  void QuitProgram();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();
  void WireEvents();
  // Runs an action of the window, unless a sentence is being spoken.
  void Act(const std::function<void()>& action);
  void KeepChecksDuringSentence();
  void SpeakSentence(const DrillState& state, std::function<void()> spoken);

  Form1Controls controls_;
  QAction* mnuMathQuit_ = nullptr;
  Announcer* announcer_ = new Announcer(this);
  WidgetDrillView view_{controls_, *announcer_};
  SentenceSpeaker speaker_;
  BusySign busy_{*this};
  // The buttons that were checked when the sentence began.
  std::vector<QAbstractButton*> checkedBeforeSentence_;
  Drill drill_;
};

}  // namespace brimbel
