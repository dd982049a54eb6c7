/*
 * Times a program's launch from the events the X server sends about the root window. The
 * constructor subscribes to window changes and drawing there, and Start forks the program and
 * drains events until a window has been mapped and then drawn. The window it returns can be passed
 * to Click, which sends synthetic input, and the process id to Stop.
 */
#include "bench/XWatcher.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace brimbel::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kGiveUpMs = 20'000;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

XWatcher::XWatcher() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) throw std::runtime_error("no X display to watch");
  int errorBase = 0;
  // The server assigns extension event numbers at run time, so Start can recognise damage only
  // relative to this base.
  if (!XDamageQueryExtension(display_, &damageEventBase_, &errorBase)) {
    XCloseDisplay(display_);
    throw std::runtime_error("the X server has no DAMAGE extension");
  }
  const Window root = DefaultRootWindow(display_);
  XSelectInput(display_, root, SubstructureNotifyMask);
  // Damage on the root window reports drawing into every window on the screen.
  XDamageCreate(display_, root, XDamageReportRawRectangles);
  XSync(display_, True);
}

XWatcher::~XWatcher() { XCloseDisplay(display_); }

Launch XWatcher::Start(const std::string& program) {
  // Throws away events left by an earlier program, which would otherwise be taken for this one's
  // window.
  XSync(display_, True);
  Launch launch;
  const Clock::time_point start = Clock::now();
  launch.pid = fork();
  if (launch.pid == 0) {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl failed. It leaves without running the parent's exit handlers in the
    // child, and the parent then waits until it gives up.
    _exit(127);
  }
  while (launch.paintedMs == 0 && MillisecondsSince(start) < kGiveUpMs) {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      // Only the first window mapped counts, and damage is ignored until then, so paintedMs is
      // never earlier than mappedMs.
      if (event.type == MapNotify && launch.window == 0) {
        launch.window = event.xmap.window;
        launch.mappedMs = MillisecondsSince(start);
      } else if (event.type == damageEventBase_ + XDamageNotify && launch.window != 0) {
        launch.paintedMs = MillisecondsSince(start);
      }
    }
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    // Xlib may already hold events that poll can't see, so the queue is emptied first. The 20 ms
    // limit lets the loop check the give-up time when nothing arrives.
    poll(&connection, 1, 20);
  }
  if (launch.paintedMs == 0) {
    Stop(launch.pid);
    throw std::runtime_error(program + " showed no window");
  }
  return launch;
}

void XWatcher::Click(Window window, int x, int y, int clientHeight) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, window, &attributes);
  // A window 357 high with a client area of 332 has a menu bar of 25, so y 115 lands 140 below the
  // window's top.
  const int menuBarHeight = attributes.height - clientHeight;
  XTestFakeMotionEvent(display_, -1, attributes.x + x, attributes.y + menuBarHeight + y,
                       CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

// Blocks until the process has ended and is reaped, so a following launch doesn't overlap with it.
void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace brimbel::bench
