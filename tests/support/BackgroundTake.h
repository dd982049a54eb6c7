#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "record/SoundInput.h"
#include "speech/SentenceSamples.h"

namespace brimbel::testing {

// A bound only a hang would pass: every wait of an input is a second at most.
inline constexpr std::chrono::seconds kHangBound{5};

// A take recorded on a thread of its own, as the recorder's window records it; a recorder that
// has not ended once its take is done with is stopped.
class BackgroundTake {
 public:
  // `seconds`: the take ends itself once it has heard this much.
  explicit BackgroundTake(SoundInput& input, double seconds = 60) : input_(input) {
    const auto enough = static_cast<std::size_t>(seconds * kSentenceRate);
    outcome_ = std::async(std::launch::async, [this, enough] {
      return input_.Record([this, enough](std::span<const float> samples) {
        std::lock_guard lock(mutex_);
        heard_.insert(heard_.end(), samples.begin(), samples.end());
        return heard_.size() < enough;
      });
    });
  }
  BackgroundTake(const BackgroundTake&) = delete;
  BackgroundTake& operator=(const BackgroundTake&) = delete;
  ~BackgroundTake() {
    input_.Stop();
    if (outcome_.valid()) outcome_.wait();
  }

  std::size_t Frames() {
    std::lock_guard lock(mutex_);
    return heard_.size();
  }
  // Waits until the input has heard samples, as the level meter shows them.
  bool WaitForSamples(std::size_t frames = kSentenceRate / 10) {
    const std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + kHangBound;
    while (Frames() < frames && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Frames() >= frames;
  }
  // How the take ended, for a message: "kNoInput", or "still recording".
  std::string Ended() {
    if (outcome_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      return "still recording";
    }
    switch (outcome_.get()) {
      case RecordOutcome::kStopped:
        return "ended: kStopped";
      case RecordOutcome::kNoInput:
        return "ended: kNoInput";
      case RecordOutcome::kFailed:
        return "ended: kFailed";
    }
    return "ended";
  }
  // The take's outcome, if it ended within the bound.
  std::optional<RecordOutcome> End() {
    if (outcome_.wait_for(kHangBound) != std::future_status::ready) return std::nullopt;
    return outcome_.get();
  }
  std::vector<std::int16_t> Heard() {
    std::lock_guard lock(mutex_);
    std::vector<std::int16_t> heard(heard_.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
      heard[i] = static_cast<std::int16_t>(std::lround(heard_[i] * 32767));
    }
    return heard;
  }

 private:
  SoundInput& input_;
  std::mutex mutex_;
  std::vector<float> heard_;
  std::future<RecordOutcome> outcome_;
};

}  // namespace brimbel::testing
