#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "engine/DrillState.h"
#include "speech/ClipPlayer.h"
#include "window/UserInputFilter.h"

namespace brimbel {

// Hands a solved problem to the player as one sentence and returns at once; once the player
// reports it heard, runs what comes next on the event thread, as a queued call. While a sentence
// is spoken every click and key press is thrown away, then and afterwards, but for those that
// reach the action let through (the window's Quit), and Speaking() tells the window to refuse
// whatever reaches it another way. The player is the caller's and must outlive this.
class SentenceSpeaker {
 public:
  explicit SentenceSpeaker(ClipPlayer& player);
  SentenceSpeaker(const SentenceSpeaker&) = delete;
  SentenceSpeaker& operator=(const SentenceSpeaker&) = delete;
  ~SentenceSpeaker();

  // Must be called on the event thread.
  void Speak(const DrillState& state, std::function<void()> spoken);
  bool Speaking() const { return speaking_; }
  // The action, its keys and its menus keep working while a sentence is spoken.
  void LetThrough(QAction& action) { dropInput_.LetThrough(action); }
  // A problem is on show, whose sentence may be asked for soon: the player gets ready for it.
  void GetReady();
  // Cuts a sentence short and silences every later one; what was to follow it never runs.
  void Stop();

 private:
  struct Delivery;

  void Heard();
  void Finish();

  ClipPlayer& player_;
  QObject context_;
  UserInputFilter dropInput_;
  std::shared_ptr<Delivery> delivery_;
  std::function<void()> spoken_;
  bool speaking_ = false;
  bool stopped_ = false;
};

}  // namespace brimbel
