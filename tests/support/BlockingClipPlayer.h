#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "speech/ClipPlayer.h"

namespace brimbel::testing {

// Holds its first clip until the test releases it or the player is stopped, so a test can act
// while a sentence is being spoken. Every wait gives up after a while, so a fault shows as a
// failed check rather than a hung test.
class BlockingClipPlayer : public ClipPlayer {
 public:
  static constexpr std::chrono::seconds kGiveUp{10};

  void PlayClip(std::string_view name) override {
    std::unique_lock lock(mutex_);
    if (stopped_) return;
    played_.emplace_back(name);
    changed_.notify_all();
    changed_.wait_for(lock, kGiveUp, [this] { return released_ || stopped_; });
  }
  void Stop() override {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // True once the first clip has started playing.
  bool WaitUntilPlaying() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kGiveUp, [this] { return !played_.empty(); });
  }
  bool stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
  }
  std::vector<std::string> played() const {
    std::lock_guard lock(mutex_);
    return played_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  bool stopped_ = false;
  std::vector<std::string> played_;
};

}  // namespace brimbel::testing
