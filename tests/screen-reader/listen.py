"""Listens on the AT-SPI bus to the program started by read-aloud, does a short drill with the
keyboard, and prints what a screen reader would be told. Exits non-zero when the program is not
found, or a step is not told what it should be."""

import ctypes
import ctypes.util
import sys
import time

import pyatspi
from gi.repository import GLib

told = []  # every line a reader would be given, in order


def pump(seconds):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        context.iteration(False)
        time.sleep(0.01)


def wait_for(predicate, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return True
        pump(0.05)
    return predicate()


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


def find(root, predicate):
    if predicate(root):
        return root
    for child in root:
        if child is not None:
            found = find(child, predicate)
            if found is not None:
                return found
    return None


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        # The application's name, which is its desktop identifier, org.brimbel.Brimbel.
        if app is not None and app.name.lower().split(".")[-1] == "brimbel":
            return app
    return None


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


def step(title):
    told.append("")
    told.append(f"== {title}")


def main():
    if not wait_for(lambda: program() is not None, 20):
        print("The program did not appear on the accessibility bus.", file=sys.stderr)
        return 1
    app = program()
    pump(1)
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(on_description,
                                           "object:property-change:accessible-description")

    step("the window opens and gets the keyboard")
    give_keyboard_focus(b"Brimbel")
    pump(1)
    focused = find(app, lambda a: a.getState().contains(pyatspi.STATE_FOCUSED)
                   and a.getRole() != pyatspi.ROLE_FRAME)
    told.append("has the focus: " + (reading(focused) if focused else "nothing"))
    first_focus_is_option = focused is not None and focused.getRole() == pyatspi.ROLE_RADIO_BUTTON
    unnamed = []
    find(app, lambda a: unnamed.append(a.getRoleName()) if not a.name and a.parent != app
         and a.getRole() != pyatspi.ROLE_FILLER
         and a.getState().contains(pyatspi.STATE_SHOWING) else False)
    told.append("unnamed objects showing in the window: " + (", ".join(unnamed) or "none"))

    step("Space picks the focused operation: a problem")
    key(SPACE)
    pump(1)
    answer = find(app, lambda a: a.name == "Answer" and a.getRole() == pyatspi.ROLE_TEXT)
    problem = answer.description

    step("Shift+Tab back to the operations, Down to the next one, Tab to the answer box")
    pyatspi.Registry.generateKeyboardEvent(SHIFT_KEYCODE, None, pyatspi.KEY_PRESS)
    key(TAB)
    pyatspi.Registry.generateKeyboardEvent(SHIFT_KEYCODE, None, pyatspi.KEY_RELEASE)
    key(DOWN)
    key(TAB)
    pump(1)
    problem = answer.description

    step("999 and Enter: a wrong answer")
    type_text("999")
    key(RETURN)
    pump(1)
    wrong = answer.description

    step("the right answer and Enter: spoken, then the next problem")
    window = find(app, lambda a: a.getRole() == pyatspi.ROLE_FRAME)

    def window_busy():
        busy = window.getState().contains(pyatspi.STATE_BUSY)
        told.append(f'"{window.name}" {window.getRoleName()} is ' + ("busy" if busy else "not busy"))
        return busy

    first, bottom = int(problem.split(" ")[0]), int(problem.split(" ")[-1])
    type_text(str(first - bottom))
    key(RETURN)
    busy_while_spoken = window_busy()
    wait_for(lambda: answer.description not in (problem, wrong), 20)
    pump(1)
    following = answer.description
    busy_afterwards = window_busy()

    step("Ctrl+Q")
    pyatspi.Registry.generateKeyboardEvent(CONTROL_KEYCODE, None, pyatspi.KEY_PRESS)
    pyatspi.Registry.generateKeyboardEvent(Q_KEYCODE, None, pyatspi.KEY_PRESSRELEASE)
    pyatspi.Registry.generateKeyboardEvent(CONTROL_KEYCODE, None, pyatspi.KEY_RELEASE)
    quit_ok = wait_for(lambda: program() is None, 10)
    told.append("the program has ended" if quit_ok else "the program is still running")

    print("\n".join(told))
    checks = [
        ("first focus on an operation", first_focus_is_option),
        ("no unnamed frame or separator showing", not {"frame", "separator"} & set(unnamed)),
        ("the problem is described", " minus " in problem),
        ("the wrong answer is told", wrong == "Not yet: " + problem),
        ("the next problem is told", " minus " in following and not following.startswith("Not yet")),
        ("the window is busy while the answer is read aloud, then not",
         busy_while_spoken and not busy_afterwards),
        ("Ctrl+Q quits", quit_ok),
    ]
    print()
    for name, passed in checks:
        print(("ok   " if passed else "FAIL ") + name)
    return 0 if all(passed for _, passed in checks) else 1


sys.exit(main())
