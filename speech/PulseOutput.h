#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>

#include "speech/SoundOutput.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace brimbel {

// Plays sentences through a PulseAudio server, or PipeWire's, with libpulse's asynchronous API,
// each in a stream of its own. The stream is made ahead of its sentence, corked, once GetReady
// says a sentence may come, so that the sentence only writes its samples and uncorks it: the
// server links a new stream to its sink only after some tens of milliseconds, which would come
// before the first word. Corked, it keeps neither the server's sink nor this side awake; the
// server tells it once that the sink was suspended, and that is all. Before the first GetReady
// there is no stream at all. The connection is begun at once, kept between sentences and made
// anew once the server went away.
//
// The server's buffer for a stream holds kAheadSeconds: a sentence that fits, which is nearly
// every sentence, is handed over whole at once, so nothing on this side feeds it while it plays
// and nothing that happens here, a busy machine for one, can cut it. A longer one is written on
// as the server asks for more, always that far ahead of what plays.
//
// libpulse's main loop thread runs every callback; they write what the server asks for, note
// what happened and wake the thread in Play, which waits for each step with a deadline. A frozen
// server therefore holds a sentence until the deadline and never the program's end: nothing here
// waits for the server unbounded, and disconnecting only closes a socket.
class PulseOutput : public SoundOutput {
 public:
  // How far ahead of what plays a sentence is written. libpulse gives up on a request after 30 s,
  // and a stream's end is such a request, sent with its last samples.
  static constexpr int kAheadSeconds = 20;

  PulseOutput();
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;
  ~PulseOutput() override;

  PlayOutcome Play(std::span<const SentenceSample> sentence,
                   const std::function<void()>& handedOver) override;
  void GetReady() override;
  void Stop() override;

 private:
  enum class Link { kNone, kConnecting, kReady, kRefused, kLost };
  // A stream is made corked (kCreating, kReady), uncorked and fed with its sentence (kPlaying),
  // then, once all of it is written, drained (kDraining, kDrained).
  enum class StreamState { kNone, kCreating, kReady, kPlaying, kDraining, kDrained, kFailed };

  Link Connect();
  void DropConnection();
  PlayOutcome PlayStream(std::span<const SentenceSample> sentence,
                         const std::function<void()>& handedOver);
  void DropStream();
  // These five with the main loop's lock held.
  void StartConnecting();
  void MakeStream();
  // A stream that failed is made anew; one being made or ready is kept.
  void MakeStreamUnlessThere();
  // Writes as much of what is left of the sentence as the server asks for.
  void Write();
  void DrainOnceWritten();

  static void ContextChanged(pa_context* context, void* self);
  static void StreamChanged(pa_stream* stream, void* self);
  static void WriteRequested(pa_stream* stream, std::size_t bytes, void* self);
  static void Started(pa_stream* stream, void* self);
  static void Drained(pa_stream* stream, int success, void* self);

  pa_threaded_mainloop* loop_ = nullptr;
  // Touched only with the main loop's lock held.
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  // GetReady asked for a stream while connecting: it is made once the connection is ready.
  bool streamWanted_ = false;
  // What is left to write of the sentence playing.
  std::span<const SentenceSample> unwritten_;

  // What the callbacks saw, for the thread in Play. Callbacks take this lock with the main
  // loop's held; Play never takes the main loop's with this one held.
  std::mutex mutex_;
  std::condition_variable changed_;
  Link link_ = Link::kNone;
  StreamState streamState_ = StreamState::kNone;
  bool stopped_ = false;
};

}  // namespace brimbel
