#pragma once

#include <functional>
#include <span>

#include "speech/SentenceSamples.h"

namespace brimbel {

// How the playing of one sentence through an output ended.
enum class PlayOutcome {
  kHeard,     // played out to its end
  kNoOutput,  // there is nothing to play through: no server, no device
  kFailed,    // the server or device failed, went away or let a deadline pass
  kStopped,   // cut short by Stop
};

// Plays one sentence at a time through a sound server or device. Play is called on one thread;
// Stop on any.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Hands the whole sentence over, calls `handedOver` once it is, and returns once it has been
  // heard or given up; each step within a deadline of its own.
  virtual PlayOutcome Play(std::span<const SentenceSample> sentence,
                           const std::function<void()>& handedOver) = 0;
  // A sentence may follow soon: what Play would set up first is set up now, where that makes the
  // sentence start sooner and costs nothing while it waits. Called on Play's thread.
  virtual void GetReady() = 0;
  // Ends the sentence being played at once; every later Play returns kStopped.
  virtual void Stop() = 0;
};

}  // namespace brimbel
