#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "speech/ClipNames.h"
#include "speech/ClipPlayer.h"

namespace brimbel {

// When one PlayClip call happened, seen from the calling thread and the device's thread.
struct ClipTiming {
  using Clock = std::chrono::steady_clock;
  Clock::time_point called;
  Clock::time_point firstSampleTaken;
  Clock::time_point lastSampleTaken;
  Clock::time_point returned;
  bool played = false;
};

// What the player made ready and what the latest opening of the device gave, for tests and
// benchmarks.
struct DeviceFigures {
  int rate = 0;
  int channels = 0;
  std::uint16_t format = 0;
  int periodFrames = 0;
  int openings = 0;
  std::size_t decodedBytes = 0;
  std::chrono::steady_clock::duration openTime{};
  std::chrono::steady_clock::duration decodeTime{};
};

// Plays the clip set through SDL's audio device. The constructor only starts the player's
// thread, which decodes every clip of the folder once to the player's own format, so creating a
// player is cheap; the first PlayClip waits for the decoding. That thread opens the device when
// a clip is to be played and closes it, with SDL's audio, once nothing has been played for the
// idle delay: the clips of a sentence, and sentences close together, share one opening, and a
// waiting program has no thread of the player or of SDL running. While the device is open, the
// callback moves straight from the end of one clip to the next, so a sentence is contiguous
// sound. Every failure is silence: bad files, no device, a device that stalls or is lost.
class SdlClipPlayer : public ClipPlayer {
 public:
  static constexpr std::chrono::milliseconds kDefaultIdleDelay{2000};

  explicit SdlClipPlayer(std::filesystem::path clipFolder,
                         std::chrono::milliseconds idleDelay = kDefaultIdleDelay);
  SdlClipPlayer(const SdlClipPlayer&) = delete;
  SdlClipPlayer& operator=(const SdlClipPlayer&) = delete;
  ~SdlClipPlayer() override;

  void PlayClip(std::string_view name) override;
  void Stop() override;

  ClipTiming LastClipTiming() const;
  // Waits for the clips to be decoded and tells the figures.
  DeviceFigures Figures() const;
  bool DeviceOpen() const;

 private:
  using Clock = std::chrono::steady_clock;

  static void FillFromSdl(void* player, std::uint8_t* out, int length);
  void Run();
  void DecodeClips();
  bool StartDevice();
  void OpenDevice(std::unique_lock<std::mutex>& lock);
  void CloseDevice(std::unique_lock<std::mutex>& lock);
  bool IdleLongEnough() const;
  void Fill(std::uint8_t* out, std::size_t length);
  bool WaitUntilDecoded(std::unique_lock<std::mutex>& lock) const;
  bool WaitForDevice(std::unique_lock<std::mutex>& lock);
  bool DeviceLost() const;

  const std::filesystem::path clipFolder_;
  const Clock::duration idleDelay_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool decoded_ = false;
  mutable bool decodeGivenUp_ = false;
  bool stopped_ = false;
  bool ending_ = false;
  // Set by PlayClip when it needs a working device; the player's thread opens one and clears it.
  bool deviceWanted_ = false;
  int speakers_ = 0;
  Clock::time_point idleSince_;
  std::uint32_t device_ = 0;
  std::chrono::steady_clock::duration handoverWait_{};
  int bytesPerSecond_ = 0;
  DeviceFigures figures_;
  std::array<std::vector<std::uint8_t>, kClipSet.size()> clips_;

  const std::vector<std::uint8_t>* current_ = nullptr;
  std::size_t position_ = 0;
  bool clipFinished_ = false;
  ClipTiming timing_;

  std::thread thread_;
};

}  // namespace brimbel
