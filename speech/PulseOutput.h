#pragma once

#include <condition_variable>
#include <mutex>

#include "speech/SoundOutput.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace brimbel {

// Plays sentences through a PulseAudio server, or PipeWire's, with libpulse's asynchronous API:
// each sentence is handed to the server whole, in a stream of its own whose buffer on the
// server holds all of it and which starts playing with its first samples. Nothing on this side
// feeds it while it plays, so nothing that happens here, a busy machine for one, can cut it. The
// connection is kept between sentences and made anew once the server went away.
//
// libpulse's main loop thread runs every callback; they only note what happened and wake the
// thread in Play, which waits for each step with a deadline. A frozen server therefore holds a
// sentence until the deadline and never the program's end: nothing here waits for the server
// unbounded, and disconnecting only closes a socket.
class PulseOutput : public SoundOutput {
 public:
  PulseOutput();
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;
  ~PulseOutput() override;

  PlayOutcome Play(std::span<const SentenceSample> sentence,
                   const std::function<void()>& handedOver) override;
  void Stop() override;

 private:
  enum class Link { kNone, kConnecting, kReady, kRefused, kLost };
  enum class StreamState { kNone, kCreating, kReady, kFailed, kDrained };

  Link Connect();
  void DropConnection();
  PlayOutcome PlayStream(std::span<const SentenceSample> sentence,
                         const std::function<void()>& handedOver);
  void DropStream();

  static void ContextChanged(pa_context* context, void* self);
  static void StreamChanged(pa_stream* stream, void* self);
  static void Drained(pa_stream* stream, int success, void* self);

  pa_threaded_mainloop* loop_ = nullptr;
  // Touched only with the main loop's lock held.
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;

  // What the callbacks saw, for the thread in Play. Callbacks take this lock with the main
  // loop's held; Play never takes the main loop's with this one held.
  std::mutex mutex_;
  std::condition_variable changed_;
  Link link_ = Link::kNone;
  StreamState streamState_ = StreamState::kNone;
  bool stopped_ = false;
};

}  // namespace brimbel
