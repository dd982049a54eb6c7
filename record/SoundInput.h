#pragma once

#include <functional>
#include <memory>
#include <span>

namespace brimbel {

// How recording from an input ended.
enum class RecordOutcome {
  kStopped,  // ended by Stop, or by the listener asking for no more
  kNoInput,  // there is nothing to record from: no server, no device, no microphone
  kFailed,   // the input vanished, the server died or a deadline passed
};

// Records from the system's default input, mono float samples within full scale at
// kSentenceRate, whatever the device's own format: each input converts on its side. Record is
// called on one thread; Stop on any.
class SoundInput {
 public:
  virtual ~SoundInput() = default;
  // Calls `heard` on Record's thread with each run of samples as it arrives, and returns once
  // Stop is called, `heard` returns false, or the input fails; never waits longer than a short
  // deadline for samples that do not come.
  virtual RecordOutcome Record(const std::function<bool(std::span<const float>)>& heard) = 0;
  // Ends the recording at once; every later Record returns kStopped.
  virtual void Stop() = 0;
};

// The inputs the recorder is built with, chosen by the system it is built for: one file each,
// LinuxInputs.cpp and WindowsInputs.cpp.

// The sound server's default source: PulseAudio's or PipeWire's (PulseInput), Windows' shared
// audio engine (WasapiInput).
std::unique_ptr<SoundInput> MakeServerInput();

// The card's default capture device (AlsaInput), for when no server answers; none where the
// server is the only way to it.
std::unique_ptr<SoundInput> MakeCardInput();

}  // namespace brimbel
