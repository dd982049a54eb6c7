"""Listens on the AT-SPI bus to the recorder, brimbel-record, started by read-aloud with Orca
(BRIMBEL_LISTENER=record_listen.py read-aloud --orca build/brimbel-record), records a word with
the keyboard and checks at each step that Orca says what it should: the list, each word chosen
with its sum and state, the take's start, why a silent take is not kept, that a said word's take is ready, and
that it was kept. The word is said into read-aloud's sound server, whose null sink's monitor is
the default source, from the same folder as the speech server's transcript. Exits non-zero when a
step is not said."""

import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from accessibility_bus import pump, wait_for  # noqa: E402
from listen import (CONTROL_KEYCODE, DOWN, Q_KEYCODE, OrcaLog, give_keyboard_focus,  # noqa: E402
                    key)

CLIPS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "clips")
R, K = ord("r"), ord("k")


def recorder():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "org.brimbel.Record":
            return app
    return None


def main():
    if not os.environ.get("ORCA_LOG"):
        print("runs with Orca: read-aloud --orca", file=sys.stderr)
        return 2
    orca = OrcaLog(os.environ["ORCA_LOG"])
    work = os.path.dirname(os.environ["ORCA_SPOKEN"])
    sound = dict(os.environ, PULSE_SERVER="unix:" + os.path.join(work, "pulse"))
    if not wait_for(lambda: recorder() is not None, 30):
        print("The recorder did not appear on the accessibility bus.", file=sys.stderr)
        return 1
    checks = []

    def step(title, act, *said, seconds=30):
        """Does what the step does, then waits until Orca has said each of the texts since."""
        mark = orca.mark()
        act()
        results = [orca.wait_to_say(mark, words, seconds) for words in said]
        print(f"== {title}")
        for text in orca.said_since(mark):
            print(f"  {text.rstrip()}")
        checks.extend((f'Orca says "{words}" ({title})', ok) for words, ok in zip(said, results))

    def say_two():
        key(R)
        spoken = os.path.join(work, "said two.wav")
        subprocess.run(["sox", "-q", os.path.join(CLIPS, "2.wav"), spoken, "pad", "0.5", "1.5"],
                       check=True)
        subprocess.run(["paplay", spoken], env=sound, check=True)

    give_keyboard_focus(b"Brimbel: record a voice")
    step("the window opens on the list of words", lambda: None, "Words")
    step("Down: the next word", lambda: key(DOWN), "two: 2 x 3 = 6 - shipped")
    step("R, then R again after silence: not kept, and why",
         lambda: (key(R), pump(1.5), key(R)), "Recording two",
         "two was not kept: Nothing was heard")
    step("R, and the word said: the take is ready", say_two, "Recording two", "two: take ready")
    step("K: kept, and the next word chosen", lambda: key(K), "two kept: 1 of 29",
         "three: 3 x 4 = 12 - shipped")

    pyatspi.Registry.generateKeyboardEvent(CONTROL_KEYCODE, None, pyatspi.KEY_PRESS)
    pyatspi.Registry.generateKeyboardEvent(Q_KEYCODE, None, pyatspi.KEY_PRESSRELEASE)
    pyatspi.Registry.generateKeyboardEvent(CONTROL_KEYCODE, None, pyatspi.KEY_RELEASE)
    checks.append(("Ctrl+Q closes the recorder", wait_for(lambda: recorder() is None, 30)))
    print()
    for name, passed in checks:
        print(("ok   " if passed else "FAIL ") + name)
    return 0 if all(passed for _, passed in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
