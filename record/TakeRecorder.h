#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "record/OwnedThread.h"
#include "record/SoundInput.h"

namespace brimbel {

// Records one take at a time from the default input, on a thread of its own, and hands what it
// heard back to the event thread as queued calls: the level as it goes, and the recording once
// it ends. A take ends by Stop, by about a second of silence after the word, or by a length no
// word needs. It leaves judging the take to MakeTake. Made, used and destroyed on the event
// thread.
class TakeRecorder {
 public:
  // Makes an input, or none; tried in turn until one has something to record from.
  using InputMaker = std::function<std::unique_ptr<SoundInput>()>;
  struct Listener {
    // The loudest sample of the last few hundredths of a second, within full scale.
    std::function<void(float peak)> level;
    std::function<void(RecordOutcome outcome, std::vector<float> recording)> ended;
  };

  // How long the silence after a word is that ends the take; how long a take waits for a word
  // that does not come, and the longest take.
  static constexpr double kSilenceAfterWordSeconds = 1.0;
  static constexpr double kWaitForWordSeconds = 6.0;
  static constexpr double kLongestTakeSeconds = 8.0;

  TakeRecorder(std::vector<InputMaker> inputs, Listener listener);
  TakeRecorder(const TakeRecorder&) = delete;
  TakeRecorder& operator=(const TakeRecorder&) = delete;
  // Stops a take being recorded; nothing more is reported.
  ~TakeRecorder();

  // Starts a take, unless one is being recorded.
  void Start();
  // Ends the take being recorded; what was heard up to now is reported as it ends.
  void Stop();
  // From Start until the end has been reported.
  bool Recording() const { return recording_; }

 private:
  struct Session;

  void Ended(RecordOutcome outcome, std::vector<float> recording);

  std::vector<InputMaker> inputs_;
  Listener listener_;
  QObject context_;
  std::shared_ptr<Session> session_;
  OwnedThread thread_;
  bool recording_ = false;
};

}  // namespace brimbel
