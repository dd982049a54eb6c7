#pragma once

#include <atomic>

#include "record/SoundInput.h"

namespace brimbel {

// Records straight from the sound card's default capture device through ALSA, for a machine that
// runs no sound server. The device is opened for each take alone, non-blocking, in 16-bit mono
// at the recorder's rate (ALSA's default device converts), and read as it fills, each wait a
// short one so that Stop and the deadline are seen at once. ALSA's own complaints are kept off
// stderr.
class AlsaInput : public SoundInput {
 public:
  AlsaInput();

  RecordOutcome Record(const std::function<bool(std::span<const float>)>& heard) override;
  void Stop() override { stopped_ = true; }

 private:
  std::atomic<bool> stopped_ = false;
};

}  // namespace brimbel
