#pragma once

#include <memory>

#include "record/SoundInput.h"

namespace brimbel {

// Records from Windows' default capture device through the shared audio engine with WASAPI, in
// the recorder's format: 32-bit float mono at its rate, which the engine converts to from its
// own. The stream is made for each take alone, so a take comes from the device that is the
// default at that moment. Record waits on the engine's events and Stop's, each wait with a
// deadline; Stop only sets an event, from any thread.
//
// Record joins its thread to COM's multithreaded apartment while it runs, so the input may be
// made on one thread and record on another.
class WasapiInput : public SoundInput {
 public:
  WasapiInput();
  WasapiInput(const WasapiInput&) = delete;
  WasapiInput& operator=(const WasapiInput&) = delete;
  ~WasapiInput() override;

  RecordOutcome Record(const std::function<bool(std::span<const float>)>& heard) override;
  void Stop() override;

 private:
  struct EventClose {
    void operator()(void* event) const;
  };
  using Event = std::unique_ptr<void, EventClose>;

  // Manual-reset: once set it stays set, so every later Record ends at once.
  const Event stopped_;
};

}  // namespace brimbel
