"""Measures, on the program started by read-aloud --typing, how long a key pressed on the X
server takes to reach the answer box: from each digit pressed to its character in the box, and
from Enter on a wrong answer to the program's answer, the "Not yet" announcement (a right answer
hands the sentence to the player at the same point, but no sound server runs here).
With a screen reader on the accessibility bus, Qt first hands every key to it and waits for its
reply. Prints figures; exits non-zero only when a key is lost or the program is not found."""

import ctypes
import ctypes.util
import os
import statistics
import sys
import time

import pyatspi
from gi.repository import GLib

from listen import find, give_keyboard_focus, program, wait_for

DIGITS = 40
ENTERS = 15
LOST_AFTER = 5.0  # seconds after which a key that has not arrived counts as lost
# Seconds from one key press to the next: a quick typist's pace, then each key as soon as the
# last has arrived, which a reader still busy with the last key holds up most.
KEY_GAPS = (0.25, 0.0)

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xtest = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)

SPACE, RETURN, BACKSPACE = 0x20, 0xFF0D, 0xFF08

arrivals = []  # (kind, time) of what the listener saw, in order


def on_event(kind):
    def record(event):
        arrivals.append((kind, time.monotonic()))
    return record


def on_showing(event):
    if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
        arrivals.append(("announced", time.monotonic()))


def send_key(keysym, down):
    xtest.XTestFakeKeyEvent(display, x11.XKeysymToKeycode(display, keysym), down, 0)
    x11.XFlush(display)


last_press = 0.0
every_key = []  # the delay of every key pressed, None for one that never arrived


def delay(keysym, kind, gap):
    """Presses a key `gap` seconds after the last and returns the seconds until `kind` arrived,
    or None if it never did."""
    global last_press
    context = GLib.MainContext.default()
    while time.monotonic() - last_press < gap:
        context.iteration(False) or time.sleep(0.001)
    seen = len(arrivals)
    send_key(keysym, True)
    pressed = last_press = time.monotonic()
    while time.monotonic() - pressed < LOST_AFTER:
        arrived = [when for what, when in arrivals[seen:] if what == kind]
        if arrived:
            send_key(keysym, False)
            every_key.append(arrived[0] - pressed)
            return every_key[-1]
        context.iteration(False) or time.sleep(0.0005)
    send_key(keysym, False)
    every_key.append(None)
    return None


def report(name, delays):
    arrived = sorted(d * 1000 for d in delays if d is not None)
    lost = len(delays) - len(arrived)
    if not arrived:
        print(f"  {name}: all {len(delays)} lost")
        return
    ninetieth = arrived[min(len(arrived) - 1, int(len(arrived) * 0.9))]
    print(f"  {name}: median {statistics.median(arrived):.1f} ms, 90th percentile "
          f"{ninetieth:.1f} ms, max {arrived[-1]:.1f} ms; {lost} of {len(delays)} lost")


def spoken():
    """What Orca has handed its speech server so far, one utterance a line."""
    try:
        with open(os.environ["ORCA_SPOKEN"], encoding="utf-8", errors="replace") as lines:
            return lines.read()
    except FileNotFoundError:
        return ""


def main():
    orca = bool(os.environ.get("ORCA_SPOKEN"))
    if not wait_for(lambda: program() is not None, 30):
        print("The program did not appear on the accessibility bus.", file=sys.stderr)
        return 1
    app = program()
    if not wait_for(lambda: find(app, lambda a: a.getRole() == pyatspi.ROLE_FRAME), 30):
        print("The program's window did not appear on the accessibility bus.", file=sys.stderr)
        return 1
    pyatspi.Registry.registerEventListener(on_event("inserted"), "object:text-changed:insert")
    pyatspi.Registry.registerEventListener(on_event("deleted"), "object:text-changed:delete")
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")

    give_keyboard_focus(b"Brimbel")
    # Keys pressed before Orca has caught up with the window would be timed against its start.
    if orca:
        wait_for(lambda: "Addition" in spoken(), 30)
    wait_for(lambda: find(app, lambda a: a.getState().contains(pyatspi.STATE_FOCUSED)
                          and a.getRole() == pyatspi.ROLE_RADIO_BUTTON), 30)
    send_key(SPACE, True)
    send_key(SPACE, False)
    answer = find(app, lambda a: a.name == "Answer" and a.getRole() == pyatspi.ROLE_TEXT)
    wait_for(lambda: answer.getState().contains(pyatspi.STATE_FOCUSED) and answer.description, 30)
    if orca:
        wait_for(lambda: answer.description in spoken(), 30)

    print(("With Orca" if orca else "Without a screen reader") +
          f" on the accessibility bus, {os.cpu_count()} cores:")
    for gap in KEY_GAPS:
        digits, enters = [], []
        for i in range(DIGITS):
            digits.append(delay(ord(str(i % 10)), "inserted", gap))
            delay(BACKSPACE, "deleted", gap)
        for _ in range(ENTERS):
            for _ in range(3):
                delay(ord("9"), "inserted", gap)
            enters.append(delay(RETURN, "announced", gap))
            delay(BACKSPACE, "deleted", gap)
        print(f" a key {gap} s after the last" if gap else " each key as soon as the last arrived")
        report("key pressed to its character in the answer box", digits)
        report('Enter on a wrong answer to "Not yet" announced', enters)

    errors = 0
    if os.environ.get("PROGRAM_ERRORS"):
        with open(os.environ["PROGRAM_ERRORS"], encoding="utf-8", errors="replace") as printed:
            errors = printed.read().count("keyEventError")
    lost = every_key.count(None)
    print(f" keys lost: {lost} of {len(every_key)} pressed; Qt's keyEventError lines: {errors}")
    return 0 if lost == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
