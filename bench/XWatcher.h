#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

namespace brimbel::bench {

// A program started under watch, and when the X server saw its window.
struct Launch {
  pid_t pid = 0;
  Window window = 0;
  double mappedMs = 0;
  double paintedMs = 0;
};

// Watches the X server from outside a program: when its first window is mapped, and when
// anything is first drawn into it, counted from the moment the program is started.
class XWatcher {
 public:
  XWatcher();
  XWatcher(const XWatcher&) = delete;
  XWatcher& operator=(const XWatcher&) = delete;
  ~XWatcher();

  // Starts the program and returns once its window has been painted; throws if it never is.
  Launch Start(const std::string& program);

  // Clicks at a point of the window's client area, which lies below a menu bar of whatever
  // height makes the window clientHeight taller than that.
  void Click(Window window, int x, int y, int clientHeight);

 private:
  Display* display_;
  int damageEventBase_ = 0;
};

void Stop(pid_t pid);

}  // namespace brimbel::bench
