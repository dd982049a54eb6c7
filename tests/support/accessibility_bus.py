"""What the scripts that drive the program over the AT-SPI bus share: waiting while the bus's
events are handled, and finding the program and its objects in the accessibility tree."""

import time

import pyatspi
from gi.repository import GLib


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
    """The program's application object, named by its desktop identifier, org.brimbel.Brimbel."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "org.brimbel.Brimbel":
            return app
    return None
