#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace brimbel {

// A thread with one owner, who starts it and ends it. Ending waits for it within a deadline:
// one held up in a sound library past that is left to end with the process, with what it uses,
// so that closing the window is never held up by a sound system.
class OwnedThread {
 public:
  OwnedThread() = default;
  OwnedThread(const OwnedThread&) = delete;
  OwnedThread& operator=(const OwnedThread&) = delete;
  ~OwnedThread() { End(std::chrono::milliseconds(250)); }

  // The thread before must have been ended.
  void Start(std::function<void()> work);
  // Whether a thread was started and has not ended yet.
  bool Running() const;
  void End(std::chrono::milliseconds deadline);

 private:
  std::thread thread_;
  std::future<void> done_;
};

}  // namespace brimbel
