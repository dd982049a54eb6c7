"""Drives the program on a Wayland desktop as a learner and the desktop would, and checks what
follows: a problem is done through the accessibility bus; for a window that went through the
compositor's X server, the window manager is asked to maximize it, fill the screen with it,
minimize and restore it and move it, each as its title bar or keyboard shortcut would, and then
to close it. Under sway (SWAYSOCK set) the compositor is asked the same of the Wayland window,
through swaymsg. Prints one line per check and exits non-zero when one fails.
    drive_on_wayland.py PID x11|wayland"""

import json
import os
import re
import subprocess
import sys

import pyatspi
from Xlib import X, Xatom, display, protocol

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from accessibility_bus import find, program, pump, wait_for  # noqa: E402
from program_checks import FIXED_SIZE, check, exit_status, find_x11_window, running  # noqa: E402


def press(accessible):
    actions = accessible.queryAction()
    actions.doAction(0)


def do_one_problem(app):
    """Picks Addition, answers the problem shown and waits for the next one."""
    named = lambda role, name: find(app, lambda a: a.getRole() == role and a.name == name)
    label = lambda prefix: find(app, lambda a: a.getRole() == pyatspi.ROLE_LABEL
                                and a.name.startswith(prefix))
    answer = named(pyatspi.ROLE_TEXT, "Answer")
    press(named(pyatspi.ROLE_RADIO_BUTTON, "Addition"))
    shown = lambda: re.fullmatch(r"First number: (\d+)", label("First number: ").name)
    if not check("picking Addition shows a problem", wait_for(shown, 5)):
        return
    first = int(shown().group(1))
    bottom = int(re.fullmatch(r"Second number: (\d+)", label("Second number: ").name).group(1))
    answer.queryEditableText().setTextContents(str(first + bottom))
    press(named(pyatspi.ROLE_PUSH_BUTTON, "OK!"))
    # No sound server runs here: the sentence ends at once, silent, and the next problem follows.
    next_shown = lambda: label("First number: ").name != f"First number: {first}" or \
        label("Second number: ").name != f"Second number: {bottom}"
    check("the right answer brings the next problem", wait_for(next_shown, 20),
          f"{first} + {bottom}")


class X11Window:
    def __init__(self, pid):
        self.display = display.Display()
        self.root = self.display.screen().root
        self.atom = lambda name: self.display.intern_atom(name)
        self.pid = pid
        self.window = None
        self.look()

    def look(self):
        """Looks for the program's window, mapped; returns it or None."""
        self.window = find_x11_window(self.display, self.root, self.pid)
        return self.window

    def size(self):
        geometry = self.window.get_geometry()
        return geometry.width, geometry.height

    def states(self):
        state = self.window.get_full_property(self.atom("_NET_WM_STATE"), Xatom.ATOM)
        return {self.display.get_atom_name(atom) for atom in (state.value if state else [])}

    def ask_window_manager(self, message, data):
        event = protocol.event.ClientMessage(window=self.window, client_type=self.atom(message),
                                             data=(32, (data + [0] * 5)[:5]))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask |
                             X.SubstructureNotifyMask)
        self.display.flush()

    def set_state(self, *states):
        self.ask_window_manager("_NET_WM_STATE", [1] + [self.atom(s) for s in states] + [1])

    def close(self):
        """What a title bar's close button does: the window manager asks the window to go."""
        event = protocol.event.ClientMessage(
            window=self.window, client_type=self.atom("WM_PROTOCOLS"),
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        self.window.send_event(event)
        self.display.flush()

    def decorated(self):
        """The desktop has put the window into a frame of its own."""
        return self.window.query_tree().parent != self.root


def title_bar_actions(pid, window):
    check("the desktop's window manager decorates it", window.decorated())
    # The window manager acts on a request when it gets to it; a second is ample here, and a
    # slower one only lets a wrong answer through, never fails a right one.
    settle = 1.0
    for name, states in [("maximize", ["_NET_WM_STATE_MAXIMIZED_VERT",
                                       "_NET_WM_STATE_MAXIMIZED_HORZ"]),
                         ("full screen", ["_NET_WM_STATE_FULLSCREEN"])]:
        window.set_state(*states)
        pump(settle)
        check(f"{name}: the window stays, at its fixed size, in its normal state",
              running(pid) and window.size() == FIXED_SIZE and not set(states) & window.states(),
              f"{window.size()} {sorted(window.states())}")
    window.ask_window_manager("WM_CHANGE_STATE", [3])  # IconicState
    pump(settle)
    window.ask_window_manager("_NET_ACTIVE_WINDOW", [2, X.CurrentTime])
    pump(settle)
    check("minimize and restore: the window stays, at its fixed size",
          running(pid) and window.size() == FIXED_SIZE, f"{window.size()}")
    window.ask_window_manager("_NET_MOVERESIZE_WINDOW", [(1 << 8) | (1 << 9), 200, 150])
    pump(settle)
    check("move: the window stays, at its fixed size",
          running(pid) and window.size() == FIXED_SIZE, f"{window.size()}")
    window.close()
    check("close: the program ends", wait_for(lambda: not running(pid), 5))


class SwayWindow:
    """The program's window as sway sees it, and the commands its key bindings would give."""

    def __init__(self, pid):
        self.pid = pid

    def _swaymsg(self, *arguments):
        # sway answers at once; the bound only keeps a stuck compositor from stalling the test.
        done = subprocess.run(["swaymsg", *arguments], capture_output=True, text=True, timeout=10)
        return json.loads(done.stdout) if done.stdout.strip() else None

    def node(self):
        """The window's node in sway's tree, or None while it has none."""
        def views(node):
            yield node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                yield from views(child)
        tree = self._swaymsg("-t", "get_tree")
        return next((n for n in views(tree) if n.get("pid") == self.pid), None) if tree else None

    def command(self, command):
        """Whether sway found the window and carried the command out."""
        answers = self._swaymsg(f'[app_id="org.brimbel.Brimbel"] {command}')
        return bool(answers) and all(answer["success"] for answer in answers)

    def size(self):
        node = self.node()
        return node and (node["geometry"]["width"], node["geometry"]["height"])

    def fullscreen(self):
        node = self.node()
        return node is not None and node["fullscreen_mode"] != 0


def compositor_actions(pid, window):
    """What sway's key bindings can do to a window. sway has no maximize: tiling a floating window
    stretches it over the screen as a maximize would; nor minimize: its scratchpad hides a
    window until it is called back."""
    node = window.node()
    check("sway decorates it", node["border"] == "normal", node["border"])
    settle = 1.0
    done = window.command("fullscreen enable")
    pump(settle)
    check("full screen: the window stays, at its fixed size, and asks to leave full screen",
          done and running(pid) and window.size() == FIXED_SIZE and not window.fullscreen(),
          f"done: {done}, {window.size()}, full screen: {window.fullscreen()}")
    for name, commands in [("tiled over the screen", ["floating disable"]),
                           ("hidden and called back", ["move scratchpad", "scratchpad show"]),
                           ("floating again and moved", ["floating enable",
                                                          "move position 200 150"])]:
        done = all([window.command(command) for command in commands])
        pump(settle)
        check(f"{name}: the window stays, at its fixed size",
              done and running(pid) and window.size() == FIXED_SIZE,
              f"done: {done}, {window.size()}")
    done = window.command("kill")
    check("close: the program ends", done and wait_for(lambda: not running(pid), 5))


def main():
    pid, platform = int(sys.argv[1]), sys.argv[2]
    if not check("the program appears on the accessibility bus",
                 wait_for(lambda: program() is not None, 20)):
        return 1
    app = program()
    frame = find(app, lambda a: a.getRole() == pyatspi.ROLE_FRAME)
    extents = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check("its window has the fixed size", (extents.width, extents.height) == FIXED_SIZE,
          f"{extents.width}x{extents.height}")

    window = X11Window(pid) if os.environ.get("DISPLAY") else None
    if window is not None and platform == "x11":
        # mutter 44 and later map an X11 window only once mutter-x11-frames, a client of its
        # own, has drawn its frame: on a busy machine well after it is on the accessibility bus.
        wait_for(window.look, 20)
    on_x11 = window is not None and window.window is not None
    if not check(f"the window is {'an X11' if platform == 'x11' else 'a Wayland'} client",
                 on_x11 == (platform == "x11")):
        return 1
    if on_x11:
        check("its X11 window has the fixed size", window.size() == FIXED_SIZE, f"{window.size()}")
    sway = SwayWindow(pid) if os.environ.get("SWAYSOCK") else None
    if sway:
        wait_for(lambda: sway.node() is not None, 5)
        node = sway.node()
        if not check("sway shows it as the Wayland window of org.brimbel.Brimbel",
                     node is not None and node["shell"] == "xdg_shell" and
                     node["app_id"] == "org.brimbel.Brimbel",
                     node and f"{node['shell']}, app id {node['app_id']}"):
            return 1
        check("its Wayland window has the fixed size", sway.size() == FIXED_SIZE, f"{sway.size()}")

    do_one_problem(app)

    if on_x11:
        title_bar_actions(pid, window)
    elif sway:
        compositor_actions(pid, sway)
    else:
        quit_item = find(app, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name == "Quit")
        press(quit_item)
        check("Quit from the menu: the program ends", wait_for(lambda: not running(pid), 5))
    return exit_status()


sys.exit(main())
