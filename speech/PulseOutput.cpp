#include "speech/PulseOutput.h"

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "speech/Deadline.h"
#include "speech/PulseLoopLock.h"

namespace brimbel {
namespace {

using namespace std::chrono_literals;

// A server answers a connection or a new stream within milliseconds; one that takes longer is
// frozen or swamped, and the sentence is silent rather than late.
constexpr auto kConnectWait = 1s;
constexpr auto kStreamWait = 1s;
// A sentence is heard by its own length plus this, or given up.
constexpr auto kDrainMargin = 1s;
constexpr std::uint32_t kFrameBytes = sizeof(SentenceSample) * kSentenceChannels;
constexpr std::uint32_t kAheadBytes = PulseOutput::kAheadSeconds * kSentenceRate * kFrameBytes;
// The server asks for more in steps this large: 15 ms. With early requests PipeWire's server runs
// its graph in steps of about this length (512 frames at 48 kHz), so a sentence starts within a
// step of being handed over. Shorter steps start it sooner but, on a busy machine, let the graph
// miss a step, which leaves a step of silence in place of the sentence's samples.
constexpr std::uint32_t kRequestBytes = kSentenceRate * 15 / 1000 * kFrameBytes;
// Once the sentence plays, its first word is out, and the server is asked for steps this long
// instead: 50 ms. A step the graph misses on a busy machine leaves silence in place of the
// sentence's samples, and a longer step leaves more time for each.
constexpr std::uint32_t kPlayingRequestBytes = kSentenceRate * 50 / 1000 * kFrameBytes;

void Forget(pa_operation* operation) {
  if (operation != nullptr) pa_operation_unref(operation);
}

// The variable's value, empty where it is unset.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// libpulse makes a cookie of its own in the home folder where it finds none, in a fresh home or
// on a desktop where no PulseAudio client ran yet. Such a new cookie is known to no server, and
// a server of this user on its local socket grants the connection by the user's credentials
// alone, so none is made: a cookie of zeros is read instead, which is what libpulse sends when it
// can load none. A cookie the user names, or one the server left there, is used as always; so is
// libpulse's own way wherever the user configured it, as the cookie handed here would come before
// a client.conf's cookie-file.
bool HasNoCookie() {
  const std::string home = Environment("HOME");
  if (!Environment("PULSE_COOKIE").empty() || !Environment("PULSE_CLIENTCONFIG").empty() ||
      home.empty()) {
    return false;
  }
  const std::string configHome = Environment("XDG_CONFIG_HOME");
  const std::string config = (configHome.empty() ? home + "/.config" : configHome) + "/pulse";
  // libpulse 16 reads the client.conf under HOME whatever XDG_CONFIG_HOME says.
  for (const std::string& file :
       {config + "/cookie", home + "/.pulse-cookie", config + "/client.conf",
        home + "/.config/pulse/client.conf", home + "/.pulse/client.conf"}) {
    if (access(file.c_str(), F_OK) == 0) return false;
  }
  return true;
}

}  // namespace

PulseOutput::PulseOutput() : loop_(pa_threaded_mainloop_new()) {
  if (loop_ != nullptr && pa_threaded_mainloop_start(loop_) < 0) {
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
  }
  if (loop_ == nullptr) return;
  // Connecting costs nothing while it waits; a stream is made only once GetReady asks for one.
  PulseLoopLock loopLock(loop_);
  StartConnecting();
}

PulseOutput::~PulseOutput() {
  if (loop_ == nullptr) return;
  DropConnection();
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

void PulseOutput::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

void PulseOutput::GetReady() {
  if (loop_ == nullptr) return;
  bool connected = false;
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    connected = link_ == Link::kReady || link_ == Link::kConnecting;
  }
  // A server that went away, or was not there, may be back: it is asked again.
  if (!connected) DropConnection();
  PulseLoopLock loopLock(loop_);
  if (!connected) StartConnecting();
  streamWanted_ = true;
  // Otherwise the stream is made once the connection is ready.
  if (context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY) {
    MakeStreamUnlessThere();
  }
}

PlayOutcome PulseOutput::Play(std::span<const SentenceSample> sentence,
                              const std::function<void()>& handedOver) {
  if (loop_ == nullptr) return PlayOutcome::kNoOutput;
  switch (Connect()) {
    case Link::kReady:
      return PlayStream(sentence, handedOver);
    case Link::kRefused:
      DropConnection();
      return PlayOutcome::kNoOutput;
    default:
      DropConnection();
      std::lock_guard lock(mutex_);
      return stopped_ ? PlayOutcome::kStopped : PlayOutcome::kFailed;
  }
}

PulseOutput::Link PulseOutput::Connect() {
  bool connecting = false;
  {
    std::lock_guard lock(mutex_);
    if (link_ == Link::kReady) return link_;
    connecting = link_ == Link::kConnecting;
  }
  // A connection begun earlier is waited for; one that failed or went away is begun anew.
  if (!connecting) {
    DropConnection();
    PulseLoopLock loopLock(loop_);
    StartConnecting();
  }
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, DeadlineIn(kConnectWait),
                      [this] { return link_ != Link::kConnecting || stopped_; });
  return stopped_ ? Link::kLost : link_;
}

void PulseOutput::StartConnecting() {
  streamWanted_ = false;
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Brimbel");
  if (context_ == nullptr) {
    std::lock_guard lock(mutex_);
    link_ = Link::kRefused;
    return;
  }
  if (HasNoCookie()) pa_context_load_cookie_from_file(context_, "/dev/zero");
  pa_context_set_state_callback(context_, &ContextChanged, this);
  {
    std::lock_guard lock(mutex_);
    link_ = Link::kConnecting;
  }
  // No server is started on demand: without one the sentence goes to the sound card itself.
  // The state callback may run within the call, and takes the lock itself.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    std::lock_guard lock(mutex_);
    link_ = Link::kRefused;
  }
}

void PulseOutput::DropConnection() {
  DropStream();
  {
    PulseLoopLock loopLock(loop_);
    if (context_ != nullptr) {
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_disconnect(context_);
      pa_context_unref(context_);
      context_ = nullptr;
    }
  }
  std::lock_guard lock(mutex_);
  link_ = Link::kNone;
}

void PulseOutput::MakeStream() {
  const pa_sample_spec format{PA_SAMPLE_S16NE, kSentenceRate, kSentenceChannels};
  // The stream plays as soon as its first frame is there rather than once the buffer is full.
  pa_buffer_attr buffer{};
  buffer.maxlength = std::numeric_limits<std::uint32_t>::max();
  buffer.tlength = kAheadBytes;
  buffer.prebuf = kFrameBytes;
  buffer.minreq = kRequestBytes;
  buffer.fragsize = std::numeric_limits<std::uint32_t>::max();
  stream_ = pa_stream_new(context_, "Sentence", &format, nullptr);
  if (stream_ == nullptr) {
    std::lock_guard lock(mutex_);
    streamState_ = StreamState::kFailed;
    return;
  }
  pa_stream_set_state_callback(stream_, &StreamChanged, this);
  {
    std::lock_guard lock(mutex_);
    streamState_ = StreamState::kCreating;
  }
  // Early requests make pipewire-pulse size the graph's step from minreq, not from the buffer in
  // tlength, which would give its longest step and delay the first word by it.
  if (pa_stream_connect_playback(
          stream_, nullptr, &buffer,
          static_cast<pa_stream_flags_t>(PA_STREAM_EARLY_REQUESTS | PA_STREAM_START_CORKED),
          nullptr, nullptr) < 0) {
    std::lock_guard lock(mutex_);
    streamState_ = StreamState::kFailed;
  }
}

void PulseOutput::MakeStreamUnlessThere() {
  {
    std::lock_guard lock(mutex_);
    if (streamState_ == StreamState::kCreating || streamState_ == StreamState::kReady) return;
  }
  DropStream();
  MakeStream();
}

PlayOutcome PulseOutput::PlayStream(std::span<const SentenceSample> sentence,
                                    const std::function<void()>& handedOver) {
  {
    // The stream made ahead is taken; should it have failed meanwhile, or not have been made, it
    // is made now.
    PulseLoopLock loopLock(loop_);
    MakeStreamUnlessThere();
  }

  std::unique_lock lock(mutex_);
  const bool created = changed_.wait_until(lock, DeadlineIn(kStreamWait), [this] {
    return streamState_ != StreamState::kCreating || link_ != Link::kReady || stopped_;
  });
  if (streamState_ == StreamState::kReady && link_ == Link::kReady && !stopped_) {
    streamState_ = StreamState::kPlaying;
    lock.unlock();
    const SoundClock::time_point deadline =
        DeadlineIn(PlayingTime(sentence.size(), kSentenceRate) + kDrainMargin);
    {
      // The samples are there before the stream plays, so the sink starts with them.
      PulseLoopLock loopLock(loop_);
      unwritten_ = sentence;
      Write();
      pa_stream_set_started_callback(stream_, &Started, this);
      Forget(pa_stream_cork(stream_, 0, nullptr, nullptr));
      pa_stream_set_write_callback(stream_, &WriteRequested, this);
      DrainOnceWritten();
    }
    lock.lock();
    changed_.wait_until(lock, deadline, [this] {
      return streamState_ != StreamState::kPlaying || link_ != Link::kReady || stopped_;
    });
    if (streamState_ == StreamState::kDraining || streamState_ == StreamState::kDrained) {
      lock.unlock();
      handedOver();
      lock.lock();
      changed_.wait_until(lock, deadline, [this] {
        return streamState_ != StreamState::kDraining || link_ != Link::kReady || stopped_;
      });
    }
  }
  const PlayOutcome outcome = stopped_                                ? PlayOutcome::kStopped
                              : streamState_ == StreamState::kDrained ? PlayOutcome::kHeard
                                                                      : PlayOutcome::kFailed;
  // A server that did not make a stream or play it out in time is frozen or gone: the next
  // sentence connects anew.
  const bool dropConnection = !created || (outcome == PlayOutcome::kFailed);
  lock.unlock();
  if (dropConnection) {
    DropConnection();
    return outcome;
  }
  DropStream();
  return outcome;
}

void PulseOutput::Write() {
  const std::size_t writable = pa_stream_writable_size(stream_);
  if (writable == static_cast<std::size_t>(-1)) return;
  const std::size_t frames = std::min(unwritten_.size(), writable / kFrameBytes);
  if (frames > 0 && pa_stream_write(stream_, unwritten_.data(), frames * kFrameBytes, nullptr, 0,
                                    PA_SEEK_RELATIVE) == 0) {
    unwritten_ = unwritten_.subspan(frames);
  }
}

void PulseOutput::DrainOnceWritten() {
  if (!unwritten_.empty()) return;
  // Nothing more is written: the stream's end is asked for.
  pa_stream_set_write_callback(stream_, nullptr, nullptr);
  Forget(pa_stream_drain(stream_, &Drained, this));
  std::lock_guard lock(mutex_);
  if (streamState_ == StreamState::kPlaying) streamState_ = StreamState::kDraining;
  changed_.notify_all();
}

void PulseOutput::DropStream() {
  {
    PulseLoopLock loopLock(loop_);
    if (stream_ != nullptr) {
      pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pa_stream_set_started_callback(stream_, nullptr, nullptr);
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
      stream_ = nullptr;
    }
    unwritten_ = {};
  }
  std::lock_guard lock(mutex_);
  streamState_ = StreamState::kNone;
}

void PulseOutput::ContextChanged(pa_context* context, void* self) {
  auto& output = *static_cast<PulseOutput*>(self);
  const pa_context_state_t state = pa_context_get_state(context);
  // The stream GetReady asked for is on its way before Play hears of the connection.
  if (state == PA_CONTEXT_READY && output.streamWanted_ && output.stream_ == nullptr) {
    output.MakeStream();
  }
  std::lock_guard lock(output.mutex_);
  if (state == PA_CONTEXT_READY) {
    output.link_ = Link::kReady;
  } else if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
    output.link_ = output.link_ == Link::kConnecting ? Link::kRefused : Link::kLost;
  }
  output.changed_.notify_all();
}

void PulseOutput::StreamChanged(pa_stream* stream, void* self) {
  auto& output = *static_cast<PulseOutput*>(self);
  const pa_stream_state_t state = pa_stream_get_state(stream);
  std::lock_guard lock(output.mutex_);
  if (state == PA_STREAM_READY) {
    if (output.streamState_ == StreamState::kCreating) output.streamState_ = StreamState::kReady;
  } else if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
    output.streamState_ = StreamState::kFailed;
  }
  output.changed_.notify_all();
}

void PulseOutput::WriteRequested(pa_stream*, std::size_t, void* self) {
  auto& output = *static_cast<PulseOutput*>(self);
  output.Write();
  output.DrainOnceWritten();
}

void PulseOutput::Started(pa_stream* stream, void*) {
  const pa_buffer_attr* current = pa_stream_get_buffer_attr(stream);
  if (current == nullptr) return;
  pa_buffer_attr buffer = *current;
  buffer.minreq = kPlayingRequestBytes;
  Forget(pa_stream_set_buffer_attr(stream, &buffer, nullptr, nullptr));
}

void PulseOutput::Drained(pa_stream* stream, int success, void* self) {
  auto& output = *static_cast<PulseOutput*>(self);
  if (stream != output.stream_) return;
  std::lock_guard lock(output.mutex_);
  if (output.streamState_ == StreamState::kDraining) {
    output.streamState_ = success != 0 ? StreamState::kDrained : StreamState::kFailed;
  }
  output.changed_.notify_all();
}

}  // namespace brimbel
