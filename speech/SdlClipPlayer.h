#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>

#include "speech/ClipPlayer.h"

namespace brimbel {

// When the latest sentence happened, seen from the caller, the device and the player's thread.
struct SentenceTiming {
  using Clock = std::chrono::steady_clock;
  Clock::time_point called;
  Clock::time_point firstSampleTaken;
  Clock::time_point lastSampleTaken;
  Clock::time_point handedOver;
  Clock::time_point heard;
  bool played = false;
};

// What the player made ready and what the latest opening of the device gave, for tests and
// benchmarks.
struct DeviceFigures {
  int rate = 0;
  int channels = 0;
  std::uint16_t format = 0;
  int periodFrames = 0;
  int openAttempts = 0;
  int openings = 0;
  std::size_t decodedBytes = 0;
  std::chrono::steady_clock::duration openTime{};
  std::chrono::steady_clock::duration decodeTime{};
};

// Plays the clip set through SDL's audio device. The constructor only starts the player's
// threads: one makes every call into SDL's audio, the other, the player's own, decodes every
// clip of the folder once to the player's own format; a sentence asked for meanwhile waits for
// the decoding. For each sentence the player's thread has the device opened if it is not open
// (one try per sentence, waited for at most a second), hands the whole sentence to the
// device's callback, which walks it clip after clip with nothing to wait for, and reports the
// end; it has the device closed, with SDL's audio, once nothing has been played for the idle
// delay. Every failure is silence reported as the sentence's end: bad files, no device, a
// device that stalls or is lost, a sound server that holds SDL's opening or closing.
class SdlClipPlayer : public ClipPlayer {
 public:
  static constexpr std::chrono::milliseconds kDefaultIdleDelay{2000};

  explicit SdlClipPlayer(std::filesystem::path clipFolder,
                         std::chrono::milliseconds idleDelay = kDefaultIdleDelay);
  SdlClipPlayer(const SdlClipPlayer&) = delete;
  SdlClipPlayer& operator=(const SdlClipPlayer&) = delete;
  // Ends the player's threads; if SDL holds them beyond a short deadline, as a frozen sound
  // server does, they are left to end with the process.
  ~SdlClipPlayer() override;

  void PlaySentence(std::vector<std::string_view> clips, SentenceEnd end) override;
  void Stop() override;

  SentenceTiming LastSentenceTiming() const;
  // Waits for the clips to be decoded and tells the figures.
  DeviceFigures Figures() const;
  bool DeviceOpen() const;

  class Speaker;

 private:
  // Shared with the player's thread, so that a thread left behind never outlives what it uses.
  std::shared_ptr<Speaker> speaker_;
  std::thread thread_;
  std::thread sdlThread_;
};

}  // namespace brimbel
