#pragma once

#include <chrono>
#include <cstddef>

namespace brimbel {

using SoundClock = std::chrono::steady_clock;

// The time a sound server or device is given for one step. Every wait of the player names one,
// so that nothing a server does, or fails to do, holds the player for longer.
inline SoundClock::time_point DeadlineIn(SoundClock::duration allowed) {
  return SoundClock::now() + allowed;
}

// How long the samples take to play at the sentence's rate.
inline SoundClock::duration PlayingTime(std::size_t frames, int rate) {
  return std::chrono::duration_cast<SoundClock::duration>(
      std::chrono::duration<double>(static_cast<double>(frames) / rate));
}

}  // namespace brimbel
