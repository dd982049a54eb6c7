"""Listens on the AT-SPI bus to the program started by read-aloud, does a short drill with the
keyboard, and prints what a screen reader would be told. When ORCA_LOG names the debug log of a
running Orca, it also waits at each step until Orca has said what it should, and prints what Orca
said. Exits non-zero when the program is not found, or a step is not told what it should be."""

import ctypes
import ctypes.util
import datetime
import os
import re
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from accessibility_bus import find, program, pump, wait_for  # noqa: E402

told = []  # every line a reader would be given, in order






class OrcaLog:
    """What Orca says, read from its debug log as Orca writes it: each utterance with the time
    of day, in seconds, at which Orca sent it to the speech server."""

    UTTERANCE = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'\s*(?:\{.*\})?\s*$")

    def __init__(self, path):
        self.file = open(path, encoding="utf-8", errors="replace")
        self.pending = ""
        self.said = []  # (seconds, text)

    def read(self):
        self.pending += self.file.read()
        *lines, self.pending = self.pending.split("\n")
        for line in lines:
            match = self.UTTERANCE.match(line)
            if match:
                hours, minutes, seconds, text = match.groups()
                self.said.append((int(hours) * 3600 + int(minutes) * 60 + float(seconds), text))
        return self.said

    def mark(self):
        return len(self.read())

    def said_since(self, mark):
        return [text for _, text in self.read()[mark:]]

    def wait_to_say(self, mark, words, seconds=30):
        """Waits until Orca has said these words, or one of them when a list, since the mark."""
        choices = words if isinstance(words, list) else [words]
        return wait_for(lambda: any(choice in text for text in self.said_since(mark)
                                    for choice in choices), seconds)


def orca_major_version():
    version = subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout
    match = re.search(r"(\d+)\.", version)
    return int(match.group(1)) if match else 0


def now_of_day():
    clock = datetime.datetime.now()
    return clock.hour * 3600 + clock.minute * 60 + clock.second + clock.microsecond / 1e6


def labelled_by(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name)
    return names


def reading(accessible):
    parts = [f'"{accessible.name}"', accessible.getRoleName()]
    labels = labelled_by(accessible)
    if labels:
        parts.append("labelled by " + ", ".join(f'"{name}"' for name in labels))
    if accessible.description:
        parts.append(f'description "{accessible.description}"')
    return " ".join(parts)


def on_focus(event):
    if event.detail1:
        told.append("focus: " + reading(event.source))


def on_description(event):
    told.append(f'new description of "{event.source.name}": "{event.source.description}"')
    if not isinstance(event.any_data, str):
        # Readers such as Orca take the new text from the event and say nothing without it.
        told.append("  (the event itself carries no text, only the object)")






def key(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    pump(0.2)


def type_text(text):
    for character in text:
        key(ord(character))


def give_keyboard_focus(title):
    """Gives the X keyboard focus to the top-level window of this title, as a window manager
    would; the private X server runs none."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 3 + [
        ctypes.POINTER(ctypes.c_uint)]
    x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    # Windows of that title that are not mapped refuse the focus; that is no failure.
    ignore = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
    x11.XSetErrorHandler(ignore)
    display = x11.XOpenDisplay(None)
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root),
                   ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count))
    found = False
    for i in range(count.value):
        name = ctypes.c_char_p()
        if x11.XFetchName(display, children[i], ctypes.byref(name)) and name.value == title:
            x11.XSetInputFocus(display, children[i], 1, 0)  # RevertToPointerRoot, CurrentTime
            found = True
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)
    return found


RETURN = 0xFF0D
SPACE = 0x20
TAB = 0xFF09
DOWN = 0xFF54
CONTROL_KEYCODE = 37  # Control_L, Shift_L and q on the X server's standard keymap
SHIFT_KEYCODE = 50
Q_KEYCODE = 24


steps = []  # (title, where Orca's log stood when the step began)


def step(title, orca):
    told.append("")
    told.append(f"== {title}")
    steps.append((title, orca.mark() if orca else None))


def on_showing(event):
    if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
        told.append(f'announced: "{event.source.name}"')


def on_announcement(event):
    """Qt 6.8 and later announce a message as such, with the message as the event's text."""
    told.append(f'announced: "{event.any_data}"')


def difference(problem):
    first, bottom = problem.split(" minus ")
    return str(int(first) - int(bottom))


def main():
    orca = OrcaLog(os.environ["ORCA_LOG"]) if os.environ.get("ORCA_LOG") else None
    expected = []  # (step, words Orca must say in that step)

    def orca_says(words):
        """Waits until Orca has said these words since the step began."""
        if orca:
            title, mark = steps[-1]
            expected.append((title, words, orca.wait_to_say(mark, words)))

    if not wait_for(lambda: program() is not None, 30):
        print("The program did not appear on the accessibility bus.", file=sys.stderr)
        return 1
    app = program()
    window = None
    if not wait_for(lambda: find(app, lambda a: a.getRole() == pyatspi.ROLE_FRAME), 30):
        print("The program's window did not appear on the accessibility bus.", file=sys.stderr)
        return 1
    window = find(app, lambda a: a.getRole() == pyatspi.ROLE_FRAME)
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(on_description,
                                           "object:property-change:accessible-description")
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    pyatspi.Registry.registerEventListener(on_announcement, "object:announcement")

    step("the window opens and gets the keyboard", orca)
    give_keyboard_focus(b"Brimbel")

    def focused():
        return find(app, lambda a: a.getState().contains(pyatspi.STATE_FOCUSED)
                    and a.getRole() != pyatspi.ROLE_FRAME)

    wait_for(lambda: focused() is not None, 30)
    first_focus = focused()
    told.append("has the focus: " + (reading(first_focus) if first_focus else "nothing"))
    first_focus_is_option = (first_focus is not None
                             and first_focus.getRole() == pyatspi.ROLE_RADIO_BUTTON)
    unnamed = []
    find(app, lambda a: unnamed.append(a.getRoleName()) if not a.name and a.parent != app
         and a.getRole() != pyatspi.ROLE_FILLER
         and a.getState().contains(pyatspi.STATE_SHOWING) else False)
    told.append("unnamed objects showing in the window: " + (", ".join(unnamed) or "none"))
    # Keys pressed before Orca has caught up with the focus would be read out of turn.
    orca_says("Addition")
    orca_says("radio button")

    step("Space picks the focused operation: a problem", orca)
    key(SPACE)
    answer = find(app, lambda a: a.name == "Answer" and a.getRole() == pyatspi.ROLE_TEXT)
    wait_for(lambda: answer.description, 30)
    orca_says(answer.description)

    step("Shift+Tab back to the operations, Down to the next one, Tab to the answer box", orca)
    before = answer.description
    pyatspi.Registry.generateKeyboardEvent(SHIFT_KEYCODE, None, pyatspi.KEY_PRESS)
    key(TAB)
    pyatspi.Registry.generateKeyboardEvent(SHIFT_KEYCODE, None, pyatspi.KEY_RELEASE)
    key(DOWN)
    wait_for(lambda: " minus " in answer.description, 30)
    problem = answer.description
    key(TAB)
    wait_for(lambda: answer.getState().contains(pyatspi.STATE_FOCUSED), 30)
    orca_says(problem)
    label = "First number: " + problem.split(" ")[0]
    labelled_anew = label in labelled_by(answer)
    # The box and its labels, as it is focused. Orca 48 keeps the label text it made up for an
    # object for up to a minute, whatever the labels' own changes of name say, and so reads the
    # label it read when the focus was last in the box: it does the same in a GTK 3 window.
    if orca and orca_major_version() >= 48:
        orca_says([label, "First number: " + before.split(" ")[0]])
    else:
        orca_says(label)

    step("999 and Enter: a wrong answer", orca)
    type_text("999")
    key(RETURN)
    wait_for(lambda: answer.description.startswith("Not yet"), 30)
    wrong = answer.description
    orca_says(wrong)
    orca_says("selected")  # the wrong answer, marked to be typed over

    def busy():
        return window.getState().contains(pyatspi.STATE_BUSY)

    def answer_right(problem):
        """Types the right answer and Enter; returns whether the window was seen busy, and was
        not afterwards, the next problem, and the times of day it was first and last seen busy."""
        type_text(difference(problem))
        key(RETURN)
        seen_busy = []
        wait_for(lambda: (seen_busy.append(now_of_day()) if busy() else None) or (
            seen_busy and not busy()), 30)
        told.append(f'"{window.name}" {window.getRoleName()} was ' +
                    ("busy, then not" if seen_busy and not busy() else "never seen busy"))
        wait_for(lambda: answer.description not in (problem, "Not yet: " + problem), 30)
        return bool(seen_busy) and not busy(), answer.description, seen_busy

    quiet_while_busy = []

    def nothing_said_while_busy(mark, seen_busy):
        if orca and seen_busy:
            said = [text for when, text in orca.read()[mark:]
                    if seen_busy[0] <= when <= seen_busy[-1] and " minus " in text]
            quiet_while_busy.append(not said)

    step("the right answer and Enter: spoken, then the next problem", orca)
    busy_then_not, following, seen_busy = answer_right(problem)
    orca_says(following)
    nothing_said_while_busy(steps[-1][1], seen_busy)

    step("the right answer again: spoken, then the next problem", orca)
    busy_again_then_not, third, seen_busy = answer_right(following)
    orca_says(third)
    nothing_said_while_busy(steps[-1][1], seen_busy)

    step("Ctrl+Q", orca)
    pyatspi.Registry.generateKeyboardEvent(CONTROL_KEYCODE, None, pyatspi.KEY_PRESS)
    pyatspi.Registry.generateKeyboardEvent(Q_KEYCODE, None, pyatspi.KEY_PRESSRELEASE)
    pyatspi.Registry.generateKeyboardEvent(CONTROL_KEYCODE, None, pyatspi.KEY_RELEASE)
    quit_ok = wait_for(lambda: program() is None, 30)
    told.append("the program has ended" if quit_ok else "the program is still running")

    print("\n".join(told))
    if orca:
        print("\nOrca said, step by step:")
        marks = [mark for _, mark in steps] + [orca.mark()]
        for (title, mark), end in zip(steps, marks[1:]):
            print(f"== {title}")
            for text in orca.said_since(mark)[:end - mark]:
                print(f"  {text.rstrip()}")
    checks = [
        ("first focus on an operation", first_focus_is_option),
        ("no unnamed frame or separator showing", not {"frame", "separator"} & set(unnamed)),
        ("the problem is described", " minus " in problem and problem != before),
        ("the answer box is labelled by the new problem", labelled_anew),
        ("the wrong answer is told", wrong == "Not yet: " + problem),
        ("the next problem is told", " minus " in following and " minus " in third
         and following != problem and third != following),
        ("the window is busy while the answer is read aloud, then not",
         busy_then_not and busy_again_then_not),
        ("Ctrl+Q quits", quit_ok),
    ]
    for title, words, said in expected:
        said_as = " or ".join(f'"{choice}"' for choice in words) if isinstance(words, list) \
            else f'"{words}"'
        checks.append((f"Orca says {said_as} ({title})", said))
    if orca:
        checks.append(("Orca says no problem while the answer is read aloud",
                       len(quiet_while_busy) == 2 and all(quiet_while_busy)))
    print()
    for name, passed in checks:
        print(("ok   " if passed else "FAIL ") + name)
    return 0 if all(passed for _, passed in checks) else 1


if __name__ == "__main__":
    sys.exit(main())
