#pragma once

#include <memory>

#include "speech/SoundOutput.h"

namespace brimbel {

// Plays sentences through Windows' shared audio engine with WASAPI: each sentence goes to the
// default output device in a stream of its own, whose buffer in the engine holds all of it and
// which starts playing with its first samples; of a sentence longer than 20 s, or one the engine
// grants less room, the rest follows as the engine asks for it. The engine converts the sentence
// to its own format.
//
// The stream is made anew for each sentence, so a sentence goes to the device that is the
// default at that moment. Play waits on the engine's events and Stop's, each wait with a
// deadline; Stop only sets an event, from any thread.
//
// Made, used and ended on the one thread that calls Play: it joins that thread to COM's
// multithreaded apartment for its lifetime.
class WasapiOutput : public SoundOutput {
 public:
  WasapiOutput();
  WasapiOutput(const WasapiOutput&) = delete;
  WasapiOutput& operator=(const WasapiOutput&) = delete;
  ~WasapiOutput() override;

  PlayOutcome Play(std::span<const SentenceSample> sentence,
                   const std::function<void()>& handedOver) override;
  // Nothing is made ahead: each sentence's stream is made when it plays, on the device that is
  // the default then.
  void GetReady() override {}
  void Stop() override;

 private:
  class SentenceStream;
  struct EventClose {
    void operator()(void* event) const;
  };
  using Event = std::unique_ptr<void, EventClose>;

  bool joinedCom_ = false;
  // Manual-reset: once set it stays set, so every later Play ends at once.
  const Event stopped_;
};

}  // namespace brimbel
