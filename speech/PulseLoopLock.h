#pragma once

#include <pulse/thread-mainloop.h>

namespace brimbel {

// Holds a threaded main loop's lock for as long as it lives: everything libpulse's objects are
// asked from outside the loop's own thread happens under it.
class PulseLoopLock {
 public:
  explicit PulseLoopLock(pa_threaded_mainloop* loop) : loop_(loop) {
    pa_threaded_mainloop_lock(loop_);
  }
  PulseLoopLock(const PulseLoopLock&) = delete;
  PulseLoopLock& operator=(const PulseLoopLock&) = delete;
  ~PulseLoopLock() { pa_threaded_mainloop_unlock(loop_); }

 private:
  pa_threaded_mainloop* loop_;
};

}  // namespace brimbel
