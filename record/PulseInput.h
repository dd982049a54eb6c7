#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "record/SoundInput.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace brimbel {

// Records from a PulseAudio server's default source, or PipeWire's, with libpulse's asynchronous
// API: each Record connects, makes a stream in the recorder's format (the server converts to
// it), and ends both when it ends, so that a take always comes from the source that is the
// default at that moment and no microphone is held open between takes.
//
// As in PulseOutput, libpulse's main loop thread runs every callback; they copy what the server
// sent and wake the thread in Record, which waits for each step with a deadline and hands the
// samples on outside every lock. A server that dies ends the take at once; one that freezes, by
// the deadline.
class PulseInput : public SoundInput {
 public:
  PulseInput();
  PulseInput(const PulseInput&) = delete;
  PulseInput& operator=(const PulseInput&) = delete;
  ~PulseInput() override;

  RecordOutcome Record(const std::function<bool(std::span<const float>)>& heard) override;
  void Stop() override;

 private:
  enum class Link { kNone, kConnecting, kReady, kRefused, kLost };
  enum class StreamState { kNone, kCreating, kReady, kNoSource, kFailed };

  // How the take ends, if it ends here, before any sample.
  std::optional<RecordOutcome> Connect();
  std::optional<RecordOutcome> StartStream();
  RecordOutcome Listen(const std::function<bool(std::span<const float>)>& heard);
  void Disconnect();

  static void ContextChanged(pa_context* context, void* self);
  static void StreamChanged(pa_stream* stream, void* self);
  static void Readable(pa_stream* stream, std::size_t bytes, void* self);

  pa_threaded_mainloop* loop_ = nullptr;
  // Touched only with the main loop's lock held.
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;

  // What the callbacks saw, for the thread in Record. Callbacks take this lock with the main
  // loop's held; Record never takes the main loop's with this one held.
  std::mutex mutex_;
  std::condition_variable changed_;
  Link link_ = Link::kNone;
  StreamState streamState_ = StreamState::kNone;
  std::vector<float> arrived_;
  bool stopped_ = false;
};

}  // namespace brimbel
