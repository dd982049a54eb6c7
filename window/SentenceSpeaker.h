#pragma once

#include "engine/DrillState.h"
#include "speech/ClipPlayer.h"

namespace brimbel {

// Speaks a solved problem and returns when it has been heard. The clips play on a worker thread
// while the event thread waits in a nested event loop: the window keeps painting and can be
// closed, but every click and key press made meanwhile is thrown away, then and afterwards.
// The player is the caller's and must outlive this.
class SentenceSpeaker {
 public:
  explicit SentenceSpeaker(ClipPlayer& player) : player_(player) {}

  // Must be called on the event thread.
  void Speak(const DrillState& state);
  // Cuts a sentence short and silences every later one: for the program's end.
  void Stop();

 private:
  ClipPlayer& player_;
};

}  // namespace brimbel
