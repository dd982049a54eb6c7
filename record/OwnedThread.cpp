/*
 * Runs work on a thread and signals its end through a promise, because std::thread has no join
 * with a time limit.
 */
#include "record/OwnedThread.h"

#include <utility>

namespace brimbel {

void OwnedThread::Start(std::function<void()> work) {
  std::promise<void> done;
  done_ = done.get_future();
  // Assigning over a thread that is still joinable would terminate the process, so End must come
  // first.
  thread_ = std::thread([work = std::move(work), done = std::move(done)]() mutable {
    work();
    done.set_value();
  });
}

bool OwnedThread::Running() const {
  return done_.valid() && done_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void OwnedThread::End(std::chrono::milliseconds deadline) {
  if (!thread_.joinable()) return;
  if (done_.wait_for(deadline) == std::future_status::ready) {
    thread_.join();
  } else {
    thread_.detach();
  }
  // Without a future Running returns false, even while a detached thread is still at work.
  done_ = {};
}

}  // namespace brimbel
