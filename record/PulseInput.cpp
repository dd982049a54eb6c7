/*
 * Turns libpulse's callbacks into one blocking take: connect, make the stream, hand on samples,
 * take everything down. Connect and StartStream return nothing to go on, or an outcome that ends
 * the take, and Disconnect follows whichever step ended it. The callbacks write link_,
 * streamState_ and arrived_ under mutex_ and signal changed_, on which the recording thread waits.
 * Nothing clears stopped_, so once Stop has been called no later Record on the same object listens
 * again.
 */
#include "record/PulseInput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "speech/Deadline.h"
#include "speech/PulseLoopLock.h"
#include "speech/SentenceSamples.h"

namespace brimbel {
namespace {

using namespace std::chrono_literals;

// A server answers a connection or a new stream within milliseconds; one that takes longer is
// frozen or swamped.
constexpr auto kConnectWait = 1s;
constexpr auto kStreamWait = 1s;
// The server sends what its source heard every kStepMilliseconds; a second with nothing is a
// source or a server that has stopped.
constexpr auto kSamplesWait = 1s;
constexpr std::uint32_t kStepMilliseconds = 20;
// Multiplying before dividing keeps the sample count whole: a rate of 22050 would give 441000 /
// 1000 = 441 samples, so 1764 bytes.
constexpr std::uint32_t kStepBytes = kSentenceRate * kStepMilliseconds / 1000 * sizeof(float);

}  // namespace

PulseInput::PulseInput() : loop_(pa_threaded_mainloop_new()) {
  // A loop whose thread does not start is freed at once, so a null loop_ is the one sign that
  // Record and the destructor need to check.
  if (loop_ != nullptr && pa_threaded_mainloop_start(loop_) < 0) {
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
  }
}

PulseInput::~PulseInput() {
  if (loop_ == nullptr) return;
  // Disconnect takes the loop's lock and lets it go again before the stop, which waits for the
  // loop's thread and must not be called with that lock held.
  Disconnect();
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

void PulseInput::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

RecordOutcome PulseInput::Record(const std::function<bool(std::span<const float>)>& heard) {
  if (loop_ == nullptr) return RecordOutcome::kNoInput;
  std::optional<RecordOutcome> outcome = Connect();
  if (!outcome) outcome = StartStream();
  if (!outcome) outcome = Listen(heard);
  Disconnect();
  return *outcome;
}

std::optional<RecordOutcome> PulseInput::Connect() {
  {
    PulseLoopLock loopLock(loop_);
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return RecordOutcome::kStopped;
      // Set before the connection is begun, because ContextChanged tells a refusal from a loss by
      // finding kConnecting here.
      link_ = Link::kConnecting;
      streamState_ = StreamState::kNone;
      arrived_.clear();
    }
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Brimbel recorder");
    if (context_ == nullptr) return RecordOutcome::kNoInput;
    pa_context_set_state_callback(context_, &ContextChanged, this);
    // No server is started on demand: without one the recorder goes to the card itself.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      return RecordOutcome::kNoInput;
    }
  }
  // The loop's lock is released by now: callbacks cannot run while it is held, and this wait would
  // only time out.
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, DeadlineIn(kConnectWait),
                      [this] { return link_ != Link::kConnecting || stopped_; });
  if (stopped_) return RecordOutcome::kStopped;
  switch (link_) {
    case Link::kReady:
      return std::nullopt;
    case Link::kRefused:
      return RecordOutcome::kNoInput;
    // Still kConnecting means the deadline passed; kLost means the server answered and went before
    // this thread woke.
    default:
      return RecordOutcome::kFailed;
  }
}

std::optional<RecordOutcome> PulseInput::StartStream() {
  {
    PulseLoopLock loopLock(loop_);
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, kSentenceRate, 1};
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.fragsize = kStepBytes;
    stream_ = pa_stream_new(context_, "Recording", &format, nullptr);
    if (stream_ == nullptr) return RecordOutcome::kFailed;
    pa_stream_set_state_callback(stream_, &StreamChanged, this);
    pa_stream_set_read_callback(stream_, &Readable, this);
    {
      std::lock_guard lock(mutex_);
      // StreamChanged moves to kReady only from kCreating, so this has to be in place before the
      // stream is connected.
      streamState_ = StreamState::kCreating;
    }
    if (pa_stream_connect_record(stream_, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY) < 0) {
      return RecordOutcome::kFailed;
    }
  }
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, DeadlineIn(kStreamWait), [this] {
    return streamState_ != StreamState::kCreating || link_ != Link::kReady || stopped_;
  });
  if (stopped_) return RecordOutcome::kStopped;
  if (streamState_ == StreamState::kReady && link_ == Link::kReady) return std::nullopt;
  // A stream still kCreating at the deadline, or a lost link, counts as a failure; only a missing
  // source counts as no input.
  return streamState_ == StreamState::kNoSource ? RecordOutcome::kNoInput : RecordOutcome::kFailed;
}

RecordOutcome PulseInput::Listen(const std::function<bool(std::span<const float>)>& heard) {
  std::vector<float> samples;
  std::unique_lock lock(mutex_);
  while (true) {
    // The deadline is made anew each round, so it limits the gap between deliveries, not the
    // length of the take.
    const bool woken = changed_.wait_until(lock, DeadlineIn(kSamplesWait), [this] {
      return !arrived_.empty() || streamState_ != StreamState::kReady || link_ != Link::kReady ||
             stopped_;
    });
    if (stopped_) return RecordOutcome::kStopped;
    if (!woken || streamState_ != StreamState::kReady || link_ != Link::kReady) {
      return RecordOutcome::kFailed;
    }
    // samples is empty here, so the swap empties arrived_ and lets the two vectors reuse each
    // other's storage. heard then runs unlocked, so callbacks can go on adding and heard may
    // itself call Stop.
    samples.swap(arrived_);
    lock.unlock();
    const bool more = heard(samples);
    samples.clear();
    lock.lock();
    if (!more) return RecordOutcome::kStopped;
  }
}

void PulseInput::Disconnect() {
  PulseLoopLock loopLock(loop_);
  // Callbacks come off first, so that the endings caused here are not noted as losses.
  if (stream_ != nullptr) {
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  std::lock_guard lock(mutex_);
  link_ = Link::kNone;
  streamState_ = StreamState::kNone;
  arrived_.clear();
}

void PulseInput::ContextChanged(pa_context* context, void* self) {
  auto& input = *static_cast<PulseInput*>(self);
  const pa_context_state_t state = pa_context_get_state(context);
  std::lock_guard lock(input.mutex_);
  if (state == PA_CONTEXT_READY) {
    input.link_ = Link::kReady;
  } else if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
    input.link_ = input.link_ == Link::kConnecting ? Link::kRefused : Link::kLost;
  }
  input.changed_.notify_all();
}

void PulseInput::StreamChanged(pa_stream* stream, void* self) {
  auto& input = *static_cast<PulseInput*>(self);
  const pa_stream_state_t state = pa_stream_get_state(stream);
  // A server without a source to record from refuses the stream as naming no such entity.
  const bool noSource = state == PA_STREAM_FAILED &&
                        pa_context_errno(pa_stream_get_context(stream)) == PA_ERR_NOENTITY;
  std::lock_guard lock(input.mutex_);
  if (state == PA_STREAM_READY) {
    if (input.streamState_ == StreamState::kCreating) input.streamState_ = StreamState::kReady;
  } else if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
    input.streamState_ = noSource ? StreamState::kNoSource : StreamState::kFailed;
  }
  input.changed_.notify_all();
}

void PulseInput::Readable(pa_stream* stream, std::size_t, void* self) {
  auto& input = *static_cast<PulseInput*>(self);
  const void* data = nullptr;
  std::size_t bytes = 0;
  std::lock_guard lock(input.mutex_);
  // One call may find several pieces. Zero bytes means none is left; bytes without data is a hole,
  // which must be dropped like any other piece or peek would return it again.
  while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
    const std::size_t count = bytes / sizeof(float);
    if (data == nullptr) {
      // A hole in what the source heard, where the server dropped samples.
      input.arrived_.resize(input.arrived_.size() + count, 0.0f);
    } else {
      const auto* samples = static_cast<const float*>(data);
      // NaN is tested first because clamp's comparisons would let it through: NaN becomes 0, 1.3
      // becomes 1.
      std::transform(
          samples, samples + count, std::back_inserter(input.arrived_),
          [](float sample) { return std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f); });
    }
    pa_stream_drop(stream);
  }
  input.changed_.notify_all();
}

}  // namespace brimbel
