"""Does to the program's window what a user does with weston's own frame and keys, through real
input sent to the X server weston runs in, and checks that the window comes back to its fixed
size after each and that the program runs on; then closes it with the frame's close button.
Prints one line per check and exits non-zero when one fails.
    drive_weston_frame.py PID
DISPLAY is weston's X server for X11 clients, where the window is; INPUT_DISPLAY the X server
weston itself runs in, where the input goes."""

import os
import subprocess
import sys
import time

from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from program_checks import FIXED_SIZE, check, exit_status, find_x11_window, running  # noqa: E402

# weston acts on input when it gets to it and the window answers within a few tenths of a second;
# these bounds only keep a wrong answer from waiting for ever, and never fail a right one.
SETTLE = 5.0


def xdotool(*arguments):
    env = dict(os.environ, DISPLAY=os.environ["INPUT_DISPLAY"])
    done = subprocess.run(["xdotool", *map(str, arguments)], env=env, check=True, timeout=30,
                          capture_output=True, text=True)
    return done.stdout


class Window:
    """The program's X11 window on weston's X server, and every size weston gave it."""

    def __init__(self, pid):
        self.display = display.Display()
        self.root = self.display.screen().root
        self.window = None
        end = time.monotonic() + 20
        while self.window is None and time.monotonic() < end:
            self.window = find_x11_window(self.display, self.root, pid)
            time.sleep(0.1)
        self.sizes = []
        if self.window is not None:
            self.window.change_attributes(event_mask=X.StructureNotifyMask)
            self.display.sync()

    def _collect(self):
        while self.display.pending_events():
            event = self.display.next_event()
            if event.type == X.ConfigureNotify and event.window == self.window:
                self.sizes.append((event.width, event.height))

    def stretched(self):
        """Whether weston gave the window another size since sizes was last cleared."""
        self._collect()
        return any(size != FIXED_SIZE for size in self.sizes)

    def size(self):
        self._collect()
        geometry = self.window.get_geometry()
        return geometry.width, geometry.height

    def position(self):
        origin = self.root.translate_coords(self.window, 0, 0)
        return origin.x, origin.y

    def pointer(self):
        """Where weston's X server last saw weston's pointer."""
        where = self.root.query_pointer()
        return where.root_x, where.root_y

    def wait_until(self, predicate, seconds=SETTLE):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if predicate():
                return True
            time.sleep(0.05)
        return predicate()


def screen_offset():
    """Where weston's output, its window on the input X server, lies on that server's screen."""
    output = xdotool("search", "--class", "^Weston Compositor$").split()[0]
    geometry = dict(line.split("=") for line in
                    xdotool("getwindowgeometry", "--shell", output).split())
    return int(geometry["X"]), int(geometry["Y"])


class Places:
    """Points on weston's frame around the window, on the input X server's screen. weston 10 does
    not tell its frame's size (no _NET_FRAME_EXTENTS): its title bar is 27 pixels high, its
    border 6 pixels wide, and its close button sits 14 pixels in from the window's right edge."""

    TITLE_BAR, BORDER, CLOSE_BUTTON = 27, 6, 14

    def __init__(self, window, offset):
        self.window, self.offset = window, offset
        x, y = window.position()
        x, y = x + offset[0], y + offset[1]
        width, height = FIXED_SIZE
        self.title_bar = (x + width // 3, y - self.TITLE_BAR // 2)
        self.close_button = (x + width - self.CLOSE_BUTTON, y - self.TITLE_BAR // 2)
        self.corner = (x + width + self.BORDER // 2, y + height + self.BORDER // 2)
        # Inside the window where a click does nothing: the welcome text.
        self.inside = (x + 60, y + 60)

    def hover(self, point):
        """Moves the pointer there and waits until weston has brought it there too: weston takes
        input only once it is fully up, which can be after the window shows on a busy machine."""
        # From a pixel away: weston forwards no motion in a grab, nor a move to where it already is.
        xdotool("mousemove", point[0] + 1, point[1] + 1, "mousemove", *point)
        there = (point[0] - self.offset[0], point[1] - self.offset[1])
        if not self.window.wait_until(lambda: self.window.pointer() == there):
            check(f"weston follows the pointer to {there}", False, f"at {self.window.pointer()}")


def double_click_title_bar(places):
    places.hover(places.title_bar)
    xdotool("click", "--repeat", 2, "--delay", 80, 1)


def weston_key(key):
    def press(places):
        places.hover(places.title_bar)
        xdotool("click", 1)
        xdotool("key", key)
    return press


def drag(start, button, held_key=None, steps=10):
    def do(places):
        places.hover(getattr(places, start))
        if held_key:
            xdotool("keydown", held_key)
        xdotool("mousedown", button)
        time.sleep(0.2)
        for _ in range(steps):
            xdotool("mousemove_relative", "--", 15, 10)
            time.sleep(0.03)
        xdotool("mouseup", button)
        if held_key:
            xdotool("keyup", held_key)
    return do


def title_bar_still_moves_it(window, offset):
    """A double-click leaves an X11 window maximized in weston, where no drag moves it, until the
    window asks to leave that state."""
    before = window.position()
    places = Places(window, offset)
    places.hover(places.title_bar)
    xdotool("mousedown", 1)
    for _ in range(5):
        time.sleep(0.05)
        xdotool("mousemove_relative", "--", 8, 6)
    xdotool("mouseup", 1)
    moved = window.wait_until(lambda: window.position() == (before[0] + 40, before[1] + 30))
    check("then a drag on its title bar moves it: weston let go of its maximized state", moved,
          f"from {before} to {window.position()}")


# What weston does to a window of its own accord, and what to check after it, if anything more.
ACTIONS = [
    ("double-click on the title bar", double_click_title_bar, title_bar_still_moves_it),
    ("Super+Shift+M", weston_key("super+shift+m"), None),
    ("Super+Shift+F", weston_key("super+shift+f"), None),
    ("drag on the frame's corner", drag("corner", 1), None),
    ("Super and a drag with the right button", drag("inside", 3, held_key="super"), None),
]


def main():
    pid = int(sys.argv[1])
    window = Window(pid)
    if not check("the program chose XWayland: its window is an X11 window on weston's X server",
                 window.window is not None):
        return 1
    check("its window has the fixed size", window.wait_until(lambda: window.size() == FIXED_SIZE),
          f"{window.size()}")
    offset = screen_offset()
    # weston follows the pointer from the moment it comes into weston's window: out and in.
    xdotool("mousemove", offset[0] + 1100, offset[1] + 900)
    xdotool("mousemove", offset[0] + 500, offset[1] + 500)

    for name, act, then in ACTIONS:
        window.sizes.clear()
        act(Places(window, offset))
        stretched = window.wait_until(window.stretched)
        back = window.wait_until(lambda: window.size() == FIXED_SIZE)
        time.sleep(0.5)
        check(f"{name}: weston stretched the window, which came back to its fixed size",
              stretched and back and window.size() == FIXED_SIZE and running(pid),
              f"sizes {sorted(set(window.sizes))}, now {window.size()}")
        if then:
            then(window, offset)

    places = Places(window, offset)
    places.hover(places.close_button)
    xdotool("click", 1)
    check("the frame's close button: the program ends", window.wait_until(lambda: not running(pid)))
    return exit_status()


sys.exit(main())
