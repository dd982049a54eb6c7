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

// What opening the device gave, for tests and benchmarks.
struct DeviceFigures {
  bool open = false;
  int rate = 0;
  int channels = 0;
  std::uint16_t format = 0;
  int periodFrames = 0;
  std::size_t decodedBytes = 0;
  std::chrono::steady_clock::duration openTime{};
  std::chrono::steady_clock::duration decodeTime{};
};

// Plays the clip set through SDL's audio device. The constructor only starts a thread that
// opens the device and decodes every clip of the folder once, so creating a player is cheap;
// the first PlayClip waits for that thread. The device then runs for the player's whole life,
// and its callback moves straight from the end of one clip to the next, so a sentence is
// contiguous sound. Every failure is silence: bad files, no device, a device that stalls.
class SdlClipPlayer : public ClipPlayer {
 public:
  explicit SdlClipPlayer(std::filesystem::path clipFolder);
  SdlClipPlayer(const SdlClipPlayer&) = delete;
  SdlClipPlayer& operator=(const SdlClipPlayer&) = delete;
  ~SdlClipPlayer() override;

  void PlayClip(std::string_view name) override;
  void Stop() override;

  ClipTiming LastClipTiming() const;
  // Waits for the device to be opened (or found missing) and tells what it is.
  DeviceFigures Figures() const;

 private:
  using Clock = std::chrono::steady_clock;

  static void FillFromSdl(void* player, std::uint8_t* out, int length);
  void OpenDevice();
  void Fill(std::uint8_t* out, std::size_t length);
  bool WaitUntilOpened(std::unique_lock<std::mutex>& lock) const;
  bool DeviceLost() const;

  const std::filesystem::path clipFolder_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool opened_ = false;
  mutable bool openGivenUp_ = false;
  bool stopped_ = false;
  bool audioStarted_ = false;
  std::uint32_t device_ = 0;
  std::uint8_t silence_ = 0;
  std::chrono::steady_clock::duration handoverWait_{};
  int bytesPerSecond_ = 0;
  DeviceFigures figures_;
  std::array<std::vector<std::uint8_t>, kClipSet.size()> clips_;

  const std::vector<std::uint8_t>* current_ = nullptr;
  std::size_t position_ = 0;
  bool clipFinished_ = false;
  ClipTiming timing_;

  std::thread opener_;
};

}  // namespace brimbel
