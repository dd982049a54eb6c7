"""What the drivers of the running program share: the checks they print, whether the program
still runs, and its X11 window found by its process."""

from Xlib import X, Xatom

FIXED_SIZE = (637, 351)  # the client area and the menu bar above it
_results = []


def check(name, passed, detail=""):
    _results.append(passed)
    print(("ok   " if passed else "FAIL ") + name + (f" ({detail})" if detail else ""), flush=True)
    return passed


def exit_status():
    return 0 if all(_results) else 1


def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def find_x11_window(display, parent, pid):
    """The mapped window with a class below parent that the process pid owns, or None."""
    for child in parent.query_tree().children:
        owner = child.get_full_property(display.intern_atom("_NET_WM_PID"), Xatom.CARDINAL)
        if (owner and owner.value[0] == pid and child.get_wm_class() and
                child.get_attributes().map_state == X.IsViewable):
            return child
        found = find_x11_window(display, child, pid)
        if found is not None:
            return found
    return None
