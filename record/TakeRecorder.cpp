/*
 * Runs a take on a worker thread, which feeds samples from the first input that has something to
 * record to a check that decides when the take is over. The worker never touches the recorder
 * directly: it shares a Session with it and posts steps through that, to run on the event thread.
 * Start makes a new Session for each take, Stop reaches the input through it, and the last step
 * posted calls Ended, which allows the next Start.
 */
#include "record/TakeRecorder.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "speech/SentenceSamples.h"

namespace brimbel {
namespace {

// A run this loud stands out of a quiet room's background: a word has begun.
constexpr float kWordLevel = 0.02f;  // -34 dB of full scale
// 20 ms of samples; the level is reported once per two of these, so every 40 ms.
constexpr std::size_t kRunFrames = kSentenceRate / 50;
constexpr std::size_t Frames(double seconds) {
  return static_cast<std::size_t>(seconds * kSentenceRate);
}

}  // namespace

// What the recording thread shares with the recorder. The recorder cuts `recorder` as it goes,
// so that a report that comes later finds nobody to deliver to.
struct TakeRecorder::Session {
  std::mutex mutex;
  TakeRecorder* recorder = nullptr;
  SoundInput* input = nullptr;
  bool stopped = false;

  void Post(std::function<void(TakeRecorder&)> step) {
    std::lock_guard lock(mutex);
    if (recorder == nullptr) return;
    // Queued with the lock held: the destructor needs the same lock to clear `recorder`, so
    // context_ cannot die during this call. Qt drops steps still queued when context_ is
    // destroyed.
    QMetaObject::invokeMethod(
        &recorder->context_, [recorder = recorder, step = std::move(step)] { step(*recorder); },
        Qt::QueuedConnection);
  }
  void Stop() {
    std::lock_guard lock(mutex);
    stopped = true;
    if (input != nullptr) input->Stop();
  }
};

TakeRecorder::TakeRecorder(std::vector<InputMaker> inputs, Listener listener)
    : inputs_(std::move(inputs)), listener_(std::move(listener)) {}

TakeRecorder::~TakeRecorder() {
  if (!session_) return;
  {
    // Released before Stop, which locks the same non-recursive mutex.
    std::lock_guard lock(session_->mutex);
    session_->recorder = nullptr;
  }
  session_->Stop();
}

void TakeRecorder::Start() {
  if (recording_) return;
  recording_ = true;
  // The thread before has reported its end, so it is about to end if it has not.
  thread_.End(std::chrono::milliseconds(250));
  session_ = std::make_shared<Session>();
  session_->recorder = this;
  thread_.Start([session = session_, inputs = inputs_] {
    std::vector<float> heard;
    std::size_t wordAt = 0;
    bool word = false;
    std::size_t quiet = 0;
    float peak = 0;
    std::size_t sinceLevel = 0;
    const auto listen = [&](std::span<const float> samples) {
      for (const float sample : samples) {
        heard.push_back(sample);
        const float size = std::fabs(sample);
        peak = std::max(peak, size);
        if (size >= kWordLevel) {
          if (!word) wordAt = heard.size();
          word = true;
          quiet = 0;
        } else {
          ++quiet;
        }
        if (++sinceLevel == kRunFrames * 2) {
          session->Post([peak](TakeRecorder& r) {
            if (r.listener_.level) r.listener_.level(peak);
          });
          peak = 0;
          sinceLevel = 0;
        }
      }
      // Checked after each whole run. The longest take counts from its start, not from the word: a
      // word begun at 5.5 s has at most about 2.5 s left.
      if (word)
        return quiet < Frames(kSilenceAfterWordSeconds) &&
               heard.size() < Frames(kLongestTakeSeconds);
      return heard.size() < wordAt + Frames(kWaitForWordSeconds);
    };
    RecordOutcome outcome = RecordOutcome::kNoInput;
    for (const InputMaker& make : inputs) {
      std::unique_ptr<SoundInput> input = make();
      if (!input) continue;
      {
        // Checking `stopped` and publishing the input under one lock leaves no gap: a Stop is
        // either seen here or finds the input to end.
        std::lock_guard lock(session->mutex);
        if (session->stopped) {
          outcome = RecordOutcome::kStopped;
          break;
        }
        session->input = input.get();
      }
      outcome = input->Record(listen);
      {
        // Withdrawn before `input` is destroyed at the end of this pass, so Stop cannot call a
        // dead object.
        std::lock_guard lock(session->mutex);
        session->input = nullptr;
      }
      // Only kNoInput moves on to the next maker; a failure midway ends the take, and what was
      // heard is still handed over.
      if (outcome != RecordOutcome::kNoInput) break;
    }
    session->Post([outcome, heard = std::move(heard)](TakeRecorder& r) mutable {
      r.Ended(outcome, std::move(heard));
    });
  });
}

void TakeRecorder::Stop() {
  if (session_) session_->Stop();
}

void TakeRecorder::Ended(RecordOutcome outcome, std::vector<float> recording) {
  // Cleared before the call, so the listener can Start the next take from within `ended`.
  recording_ = false;
  if (listener_.ended) listener_.ended(outcome, std::move(recording));
}

}  // namespace brimbel
