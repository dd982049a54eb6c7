#!/usr/bin/python3
"""Figures of the Windows program under Wine, beside a bare Qt window built the same way.

Run through tests/support/with-sound-server: windows-figures.py INSTALLER BARE-WINDOW [RUNS]

The installer installs silently into a fresh Wine prefix and the bare window is put beside the
installed program, so both load the same DLLs. On a private X server, each is started RUNS times
with Wine's server and services started with it, and RUNS times with them already up, as
Windows' are: from starting it (`wine PROGRAM`) to its window's first map and first drawing, seen
from outside through the X server; its peak memory 4 s after the start. Then the sizes of the
installer and of the install, and from Return typed into the program's window on a right answer
to the first word at the sound server's null sink, through Wine's PulseAudio driver.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "windows"))
from Xlib import X, XK  # noqa: E402
from Xlib.ext import damage, xtest  # noqa: E402
from wine_session import RATE, SILENCE_LEVEL, X11, Wine  # noqa: E402

TABLE = 7
MENU_AND_TABLE_7 = (1080 // 15 + 8, 3120 // 15 + 8)  # the 7's button, in the client area
CLIENT_HEIGHT = 332


def start_and_watch(x11, wine, program):
    """Starts the program; returns its process and the ms to its first map and first paint."""
    watcher = x11.display
    root = watcher.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    watched = root.damage_create(damage.DamageReportRawRectangles)
    watcher.sync()
    while watcher.pending_events():
        watcher.next_event()
    start = time.monotonic()
    process = wine.start(program)
    mapped = painted = None
    window = None
    while painted is None and time.monotonic() - start < 60:
        while watcher.pending_events():
            event = watcher.next_event()
            if event.type == X.MapNotify and window is None and not event.override:
                window = event.window
                mapped = (time.monotonic() - start) * 1000
            elif event.type == watcher.extension_event.DamageNotify and window is not None:
                painted = (time.monotonic() - start) * 1000
        time.sleep(0.002)
    watcher.damage_destroy(watched)
    root.change_attributes(event_mask=0)
    watcher.sync()
    if painted is None:
        process.kill()
        raise RuntimeError(f"{program} showed no window")
    return process, window, mapped, painted


def press_return(display):
    """Presses and releases Return as the keyboard would, and tells when the X server had it."""
    keycode = display.keysym_to_keycode(XK.string_to_keysym("Return"))
    xtest.fake_input(display, X.KeyPress, keycode)
    display.sync()
    pressed = time.monotonic()
    xtest.fake_input(display, X.KeyRelease, keycode)
    display.sync()
    return pressed


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def stop(wine, process, warm=False):
    """Ends the program; unless Wine is kept warm, also Wine's own processes and its server."""
    process.terminate()
    process.wait()
    if not warm:
        wine.wait()


def keep_warm(wine):
    """A program that waits in the prefix until ended, so that Wine's server, services and
    desktop stay up between starts, as Windows' are."""
    return subprocess.Popen([*wine.wine, "cmd"], env=wine.env, stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL)


class TimedRecording:
    """The null sink's monitor read as it plays, with the time each block arrived."""

    def __init__(self):
        self.recorder = subprocess.Popen(
            ["parec", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
             "--latency-msec=10", "-d", os.environ["SOUND_MONITOR"]], stdout=subprocess.PIPE)
        self.loud_times = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        while True:
            block = self.recorder.stdout.read1(4096)
            if not block:
                return
            arrived = time.monotonic()
            samples = memoryview(block[:len(block) - len(block) % 2]).cast("h")
            for index, sample in enumerate(samples):
                if abs(sample) >= SILENCE_LEVEL:
                    with self.lock:
                        self.loud_times.append(arrived - (len(samples) - index) / RATE)
                    break

    def first_loud_after(self, moment):
        with self.lock:
            return next((t for t in self.loud_times if t >= moment), None)

    def end(self):
        self.recorder.terminate()
        self.recorder.wait()


def enter_to_first_word(x11, wine, program, sentences):
    """Ms from Enter on a right answer to the first word at the sink, for each sentence."""
    recording = TimedRecording()
    process, window, _, _ = start_and_watch(x11, wine, program)
    try:
        time.sleep(2)
        wid = str(window.id)
        menu_bar = window.get_geometry().height - CLIENT_HEIGHT
        x11.xdotool("windowfocus", "--sync", wid)
        x11.xdotool("key", "--delay", "150", "Down", "Down", "space")
        x11.xdotool("mousemove", "--window", wid, str(MENU_AND_TABLE_7[0]),
                    str(menu_bar + MENU_AND_TABLE_7[1]), "click", "1")
        time.sleep(0.5)
        delays = []
        while len(delays) < sentences:
            for factor in range(1, 13):
                x11.xdotool("type", "--delay", "60", str(TABLE * factor))
                time.sleep(0.3)
                entered = press_return(x11.display)
                # A right answer is heard within tens of ms; a wrong one never.
                time.sleep(1.5)
                heard = recording.first_loud_after(entered)
                if heard is not None:
                    delays.append((heard - entered) * 1000)
                    time.sleep(4)  # the rest of the sentence
                    break
            else:
                raise RuntimeError("no right answer was heard")
        return delays
    finally:
        stop(wine, process)
        recording.end()


def row(name, unit, values, floor=None):
    line = f"| {name:<48} | {unit:<4} | {statistics.median(values):>9.1f} | " \
           f"{min(values):>9.1f} | {max(values):>9.1f} | {len(values):>4} |"
    if floor:
        line += f" {statistics.median(values) / statistics.median(floor):.2f} (bare Qt window)"
    print(line, flush=True)


def main():
    installer, bare_window = sys.argv[1:3]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    work = tempfile.mkdtemp(prefix="brimbel-wine-bench-")
    x11 = X11()
    # The X server takes no request of the DAMAGE extension from a client that has not asked for
    # its version first.
    x11.display.damage_query_version()
    wine = None
    try:
        wine = Wine(work, x11.name)
        wine.run(installer, "/S", "/CurrentUser")
        wine.wait()
        folder = wine.unix_path(wine.registry_value("HKCU", "InstallLocation"))
        program = os.path.join(folder, "bin", "brimbel.exe")
        bare = os.path.join(folder, "bin", "bare_window.exe")
        shutil.copy(bare_window, bare)

        figures = {}
        for warm in (False, True):
            keeper = keep_warm(wine) if warm else None
            for name, path in (("program", program), ("bare", bare)):
                for _ in range(runs):
                    process, _, mapped, painted = start_and_watch(x11, wine, path)
                    figures.setdefault((name, warm, "mapped"), []).append(mapped)
                    figures.setdefault((name, warm, "painted"), []).append(painted)
                    stop(wine, process, warm)
            if keeper is not None:
                keeper.stdin.close()
                keeper.wait()
                wine.wait()
        for name, path in (("program", program), ("bare", bare)):
            for _ in range(3):
                process, _, _, _ = start_and_watch(x11, wine, path)
                time.sleep(4)
                figures.setdefault((name, "memory"), []).append(peak_memory_kib(process.pid))
                stop(wine, process)
        os.remove(bare)
        installed = int(subprocess.run(["du", "-sk", folder], stdout=subprocess.PIPE,
                                       text=True).stdout.split()[0])
        delays = enter_to_first_word(x11, wine, program, 10)

        print("| figure                                           | unit |    median |       min |"
              "       max | runs | ratio to floor")
        print("|--------------------------------------------------|------|-----------|-----------|"
              "-----------|------|---------------")
        for warm, how in ((False, "Wine started with it"), (True, "Wine already up")):
            row(f"start-up to window mapped, {how}", "ms", figures["program", warm, "mapped"],
                figures["bare", warm, "mapped"])
            row(f"start-up to first paint, {how}", "ms", figures["program", warm, "painted"],
                figures["bare", warm, "painted"])
            row("  bare Qt window: to window mapped", "ms", figures["bare", warm, "mapped"])
            row("  bare Qt window: to first paint", "ms", figures["bare", warm, "painted"])
        row("memory: VmHWM 4 s after start", "KiB", figures["program", "memory"],
            figures["bare", "memory"])
        row("  bare Qt window: VmHWM 4 s after start", "KiB", figures["bare", "memory"])
        row("installer", "KiB", [os.path.getsize(installer) / 1024])
        row("installed", "KiB", [installed])
        row("Enter to the first word at the sink", "ms", delays)
        return 0
    finally:
        if wine is not None:
            wine.end()
        x11.end()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
