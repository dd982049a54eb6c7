"""A fresh Wine prefix, a private X server and a recording of a sound server's null sink: what the
Windows program's tests and benchmarks run it with.
"""

import array
import glob
import os
import subprocess
import time

from Xlib import X, display as xdisplay, error as xerror, protocol

RATE = 22050  # the sentences' format, which the test sound server's null sink plays in
SILENCE_LEVEL = 104  # the player's own threshold for a word's start
APPS_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
UNINSTALL_KEY = APPS_KEY + r"\Brimbel"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message, flush=True)


class Wine:
    """A fresh Wine prefix of its own, set up by tests/support/in-wine, which runs every program
    in it; no DLLs but the prefix's own and the program's are in reach."""

    def __init__(self, work, display):
        self.prefix = os.path.join(work, "prefix")
        self.env = dict(os.environ, WINEPREFIX=self.prefix, DISPLAY=display)
        self.env.pop("WINEPATH", None)
        # Each lookup is a Wine program of its own, about 1.5 s.
        self.folders = {}
        self.wine = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                  "in-wine"), self.prefix, ""]
        self.run("wineboot")
        # As a desktop shows it: the X window is the client area of a window a window manager
        # would frame. Closing then waits 2 s for a window manager that is not there.
        self.run("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/t", "REG_SZ",
                 "/d", "Y", "/f")

    def run(self, *command, check_status=True):
        result = subprocess.run([*self.wine, *command], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, errors="replace")
        if check_status and result.returncode != 0:
            raise Failure(f"wine {' '.join(command)} ended with {result.returncode}: "
                          f"{result.stdout}")
        return result

    def start(self, *command):
        return subprocess.Popen([*self.wine, *command], env=self.env)

    def wait(self):
        """Until every process in the prefix has ended, the uninstaller's own copy included."""
        subprocess.run(["wineserver", "-w"], env=self.env, check=True)

    def end(self):
        subprocess.run(["wineserver", "-k"], env=self.env)

    def unix_path(self, windows_path):
        return self.run("winepath", "-u", windows_path).stdout.strip()

    def folder(self, variable):
        """A folder Windows names by an environment variable, as a path here."""
        if variable not in self.folders:
            self.folders[variable] = self.unix_path(
                self.run("cmd", "/c", f"echo %{variable}%").stdout.strip())
        return self.folders[variable]

    def registry_value(self, root, name):
        result = self.run("reg", "query", f"{root}\\{UNINSTALL_KEY}", "/v", name,
                          check_status=False)
        if result.returncode != 0:
            return None
        for line in result.stdout.splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[0] == name:
                return parts[2].strip()
        return None

    def installed_apps(self):
        """Windows' list of installed apps as Settings shows it: for each program's uninstall
        key, for the current user and for all users, its values by name."""
        apps = {}
        for root in ("HKCU", "HKLM"):
            result = self.run("reg", "query", f"{root}\\{APPS_KEY}", "/s", check_status=False)
            key = None
            for line in result.stdout.splitlines() if result.returncode == 0 else ():
                if line.startswith("HKEY_"):
                    key = line.strip()
                    apps[key] = {}
                elif key is not None and line[:1].isspace():
                    parts = line.split(None, 2)
                    if len(parts) == 3 and parts[1].startswith("REG_"):
                        apps[key][parts[0]] = parts[2].strip()
        return {key: values for key, values in apps.items() if "DisplayName" in values}

    def traces(self, kept=None):
        """Every file, folder and registry line in the prefix that names Brimbel, but for Wine's
        own record of the test sound server's sink and for the folder kept, a user's own, with
        what is in it and the folder around it."""
        # Named here through the prefix's drive letters, there through drive_c.
        kept = os.path.realpath(kept) if kept is not None else None

        def user_owned(path):
            path = os.path.realpath(path)
            return kept is not None and (path == os.path.dirname(kept) or path == kept
                                         or path.startswith(kept + os.sep))
        found = [path for path in glob.glob(os.path.join(self.prefix, "drive_c", "**"),
                                            recursive=True)
                 if "brimbel" in os.path.basename(path).lower() and not user_owned(path)]
        for root in ("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"):
            export = os.path.join(self.prefix, "registry.reg")
            self.run("regedit", "/E", export, root)
            with open(export, encoding="utf-16", errors="replace") as lines:
                found += [line.strip() for line in lines if "brimbel" in line.lower()
                          and os.environ.get("SOUND_SINK", "\0") not in line]
            os.remove(export)
        for trace in found:
            print("left behind:", trace, flush=True)
        return found

    def key_exists(self, root):
        return self.run("reg", "query", f"{root}\\{UNINSTALL_KEY}", check_status=False) \
            .returncode == 0


class X11:
    """A private X server, and what the test does on it."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as names:
            self.name = ":" + names.readline().strip()
        self.display = xdisplay.Display(self.name)

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=self.name),
                              stdout=subprocess.PIPE, text=True, check=True).stdout

    def shown_window(self, title, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for window in self.display.screen().root.query_tree().children:
                # Wine makes and destroys windows of its own while a program starts: one listed
                # here may be gone by the time it is asked its name.
                try:
                    if window.get_wm_name() == title and \
                            window.get_attributes().map_state == X.IsViewable:
                        return window
                except xerror.BadWindow:
                    continue
            time.sleep(0.2)
        return None

    def size_and_place(self, window):
        geometry = window.get_geometry()
        place = window.translate_coords(self.display.screen().root, 0, 0)
        return geometry.width, geometry.height, -place.x, -place.y

    def close(self, window):
        """As a window manager's close button does: WM_DELETE_WINDOW."""
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.display.flush()

    def end(self):
        self.display.close()
        self.server.terminate()
        self.server.wait()


class SinkRecording:
    """What the null sink plays, from its monitor, in the sentences' own format."""

    def __init__(self, path):
        self.path = path
        self.recorder = self.start_recorder(path)
        deadline = time.monotonic() + 5
        while self.length() == 0 and time.monotonic() < deadline:
            time.sleep(0.05)

    def start_recorder(self, path):
        return subprocess.Popen(
            ["parec", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
             "--latency-msec=20", "-d", os.environ["SOUND_MONITOR"]],
            stdout=open(path, "wb"))

    def samples(self):
        data = array.array("h")
        with open(self.path, "rb") as recorded:
            raw = recorded.read()
        data.frombytes(raw[:len(raw) - len(raw) % 2])
        return data

    def length(self):
        return os.path.getsize(self.path) // 2 if os.path.exists(self.path) else 0

    def sound_after(self, start):
        return any(abs(s) >= SILENCE_LEVEL for s in self.samples()[start:])

    def wait_for_sound(self, start, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.sound_after(start):
                return True
            time.sleep(0.1)
        return False

    def wait_for_silence(self, seconds_quiet, limit, level=1):
        """Until the last seconds_quiet of the recording are quieter than level; False past
        limit."""
        deadline = time.monotonic() + limit
        quiet = int(seconds_quiet * RATE)
        while time.monotonic() < deadline:
            time.sleep(0.2)
            tail = self.samples()[-quiet:]
            if len(tail) == quiet and all(abs(s) < level for s in tail):
                return True
        return False

    def end(self):
        self.recorder.terminate()
        self.recorder.wait()
