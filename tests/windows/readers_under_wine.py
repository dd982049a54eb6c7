#!/usr/bin/python3
"""What a Windows screen reader is told at each step of a short drill, seen through UI Automation
under Wine, and a failure where a step is not told, is told twice or is told while the sentence
plays.

Run by tests/support/with-sound-server (a private PulseAudio with the null sink SOUND_SINK, which
Wine's sound driver plays to): readers_under_wine.py INSTALLER UIA-CLIENT

The installer, silent (/S), for the current user into a fresh Wine prefix on a private X server;
then the installed program with Wine's log of UI Automation's notifications (WINEDEBUG names
fixme for uiautomation: Wine 10 logs each UiaRaiseNotificationEvent with its text and kind and
delivers none), and beside it the UI Automation client of tests/windows/uia-client, which prints
the focus changes, automation events and property changes it is sent and, after each step, the
window's tree of elements with their labels. Driven by keys: Space on "Addition", 999 and Return,
the right answer and Return, which is read aloud (recorded from the sink's monitor), then the next
problem. Each step must raise exactly one notification, with its words, and none may come while
the sentence is heard.

Then the installed recorder, brimbel-record.exe, the same way, with the sink's monitor as the
sound server's default source, which Wine's WASAPI capture records from: its controls' names,
Down to the next word, told by the focus with its state; R with nothing played, refused once the
recorder stops waiting for a word; R with the shipped clip of that word played into the sink,
the take ready; K, kept, and the focus on the next word. Each step must tell exactly its messages,
each once.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import wave

from wine_session import RATE, SILENCE_LEVEL, X11, Failure, SinkRecording, Wine

TITLE = "Brimbel"
# What Wine 10 logs for each notification the program raises.
NOTIFICATION = re.compile(
    r'UiaRaiseNotificationEvent \((\w+), (-?\d+), (-?\d+), L"(.*)", L"(.*)"\)')
KINDS = {0: "ItemAdded", 1: "ItemRemoved", 2: "ActionCompleted", 3: "ActionAborted", 4: "Other"}
PROCESSING = {0: "ImportantAll", 1: "ImportantMostRecent", 2: "All", 3: "MostRecent",
              4: "CurrentThenMostRecent"}
PROBLEM = re.compile(r"^(\d+) plus (\d+)$")
# How long a step is watched after what it should tell has come, for anything told twice.
SETTLE = 1.5
# Wine's sound driver keeps 30 ms queued on the server and the recorder reads every 10 ms: a
# sentence's end, as the program hears of it, can come that much before its last sound is
# recorded. No fault shows within this margin; telling the next problem at Enter or mid-sentence
# would come seconds before.
END_MARGIN = 0.25

results = []


def check(name, passed, detail=""):
    passed = bool(passed)
    results.append(passed)
    print(("ok   " if passed else "FAIL ") + name + (f" ({detail})" if detail else ""), flush=True)
    return passed


class Lines:
    """The lines a process writes to one of its outputs, each with the time it came."""

    def __init__(self, stream, copy=None):
        self.lines = []  # (CLOCK_MONOTONIC_RAW in seconds, line)
        self.lock = threading.Lock()
        self.copy = copy
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for raw in stream:
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            with self.lock:
                self.lines.append((time.clock_gettime(time.CLOCK_MONOTONIC_RAW), line))
            if self.copy:
                self.copy.write(line + "\n")
                self.copy.flush()

    def since(self, mark):
        with self.lock:
            return self.lines[mark:]

    def mark(self):
        with self.lock:
            return len(self.lines)

    def wait_for(self, mark, found, seconds):
        """The first line since the mark for which found() is true, or None after the wait."""
        deadline = time.monotonic() + seconds
        while True:
            for when, line in self.since(mark):
                if found(line):
                    return when, line
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)


class SinkTimes(SinkRecording):
    """What the null sink plays, recorded by tests/support/record-sink-times with the time each
    part came, on the same clock as the lines."""

    def start_recorder(self, path):
        recorder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "record-sink-times")
        return subprocess.Popen([recorder, os.environ["SOUND_MONITOR"], path])

    def time_of(self, sample):
        """When the sample was played, at the latest: the time of the read that brought it, less
        the samples that came after it in that read."""
        with open(self.path + ".times") as times:
            for line in times:
                nanoseconds, total = map(int, line.split())
                if total // 2 > sample:
                    return nanoseconds / 1e9 - (total // 2 - 1 - sample) / RATE
        return None

    def loud(self, start):
        return [i for i, s in enumerate(self.samples()[start:], start) if abs(s) >= SILENCE_LEVEL]

    def end(self):
        """Ends the recording; the times of its parts can be read only then, when they are all
        written."""
        if self.recorder.poll() is None:
            self.recorder.terminate()
            self.recorder.wait()


def notifications(log, mark):
    """The notifications the program raised since the mark: (time, text, kind, processing)."""
    told = []
    for when, line in log.since(mark):
        match = NOTIFICATION.search(line)
        if match:
            told.append((when, match.group(4), KINDS.get(int(match.group(2)), match.group(2)),
                         PROCESSING.get(int(match.group(3)), match.group(3))))
    return told


class Watched:
    """An installed program with Wine's log of the notifications it raises, and the UI Automation
    client on its window of that title."""

    def __init__(self, wine, x11, program, title, client, work):
        self.x11 = x11
        name = os.path.splitext(os.path.basename(program))[0]
        env = dict(wine.env, BRIMBEL_WINEDEBUG="fixme+uiautomation")
        self.program = subprocess.Popen([*wine.wine, program], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.log = Lines(self.program.stderr, open(os.path.join(work, name + ".log"), "w"))
        self.window = x11.shown_window(title, 60)
        if self.window is None:
            raise Failure(f"{name} shows no window in 60 s")
        x11.xdotool("windowfocus", "--sync", str(self.window.id))
        self.client = subprocess.Popen([*wine.wine, client, title], env=wine.env,
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=open(os.path.join(work, name + "-client.err"), "w"))
        self.heard = Lines(self.client.stdout)
        if self.heard.wait_for(0, lambda line: line == "ready" or line.startswith("no "),
                               60) is None:
            raise Failure("the UI Automation client did not get ready in 60 s")
        for _, line in self.heard.since(0):
            print("client:", line, flush=True)
        if not any(line == "ready" for _, line in self.heard.since(0)):
            raise Failure("the UI Automation client could not listen")
        self.step_marks = None
        self.step_began = None

    def step(self, title):
        print(f"\n== {title}", flush=True)
        self.step_marks = (self.heard.mark(), self.log.mark())
        self.step_began = time.clock_gettime(time.CLOCK_MONOTONIC_RAW)

    def told(self):
        return notifications(self.log, self.step_marks[1])

    def told_yet(self, found, seconds):
        """Whether a notification whose text found() accepts comes within the wait."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if any(found(text) for _, text, _, _ in self.told()):
                return True
            time.sleep(0.05)
        return False

    def wait_to_be_told(self, found, seconds):
        """Waits for a notification whose text found() accepts, then SETTLE more for others."""
        self.told_yet(found, seconds)
        time.sleep(SETTLE)
        return self.told()

    def tree(self):
        mark = self.heard.mark()
        self.client.stdin.write(b"tree\n")
        self.client.stdin.flush()
        if self.heard.wait_for(mark, lambda line: line == "end of tree", 30) is None:
            raise Failure("the UI Automation client did not print the tree in 30 s")
        return [line for _, line in self.heard.since(mark)
                if line not in ("tree:", "end of tree") and line.startswith("  ")]

    def report(self):
        """Prints what the client heard and the notifications raised in this step, then the tree,
        which it returns."""
        for _, line in self.heard.since(self.step_marks[0]):
            print("client:", line, flush=True)
        for _, text, kind, processing in self.told():
            print(f'notification: "{text}" ({kind}, {processing})', flush=True)
        tree = self.tree()
        print("tree:", flush=True)
        for line in tree:
            print(line, flush=True)
        return tree

    def end(self):
        if self.client.poll() is None:
            try:
                self.client.stdin.write(b"quit\n")
                self.client.stdin.flush()
                self.client.wait(15)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self.client.kill()
        if self.program.poll() is None:
            self.program.kill()

    def close(self):
        """Closes the window as a window manager's close button does; the program must end."""
        self.step("the window is closed")
        self.x11.close(self.window)
        try:
            self.program.wait(15)
        except subprocess.TimeoutExpired:
            raise Failure("closing the window did not end the program in 15 s")
        check("closing the window ends the program", self.program.returncode == 0,
              f"status {self.program.returncode}")

    def keys(self, *keys):
        self.x11.xdotool("key", "--delay", "100", *keys)

    def type(self, text):
        self.x11.xdotool("type", "--delay", "100", text)


def answer_box(tree):
    return next((line.strip() for line in tree if line.strip().startswith('Edit "Answer"')), None)


def check_problem_on_show(tree, words, step):
    """The answer box described by the words, and the labels showing the problem they say."""
    box = answer_box(tree)
    check(f"{step}: the answer box is described by \"{words}\"",
          box is not None and f'described "{words}"' in box, box or "no answer box")
    problem = PROBLEM.match(words.removeprefix("Not yet: "))
    if problem:
        labels = [f'Text "First number: {problem.group(1)}"', 'Text "Operation: plus"',
                  f'Text "Second number: {problem.group(2)}"']
        shown = [line.strip() for line in tree]
        check(f"{step}: the labels show {problem.group(1)} plus {problem.group(2)}",
              all(label in shown for label in labels), ", ".join(labels))


def drill(wine, x11, program, client, work):
    sink = SinkTimes(os.path.join(work, "sink.raw"))
    run = None
    try:
        run = Watched(wine, x11, program, TITLE, client, work)
        run.step("the window opens")
        tree = run.report()
        focused = [line.strip() for line in tree if line.strip().endswith(" focused")]
        check("the focus opens on \"Addition\"", 'RadioButton "Addition" focused' in focused,
              ", ".join(focused))
        check("nothing is told before a problem", not notifications(run.log, 0))
        check("the window's tree is there", any('Edit "Answer"' in line for line in tree))

        run.step("Space picks Addition: the first problem")
        run.keys("space")
        focus = run.heard.wait_for(run.step_marks[0],
                                   lambda line: line.startswith('focus: Edit "Answer" described'),
                                   15)
        first = re.search(r'described "(.*?)"', focus[1]).group(1) if focus else ""
        told = run.wait_to_be_told(lambda text: text == first, 15)
        tree = run.report()
        check("the focus goes to the answer box, named \"Answer\" and described by the problem",
              PROBLEM.match(first) is not None, focus[1] if focus else "no focus event")
        check("the first problem is told once", [t[1] for t in told] == [first],
              f"told {[t[1] for t in told]}")
        check("as a notification of kind Other, processed as ImportantMostRecent",
              all(t[2:] == ("Other", "ImportantMostRecent") for t in told) and bool(told))
        check_problem_on_show(tree, first, "the first problem")
        if not PROBLEM.match(first):
            raise Failure("no problem to go on with")

        run.step("999 and Return: a wrong answer")
        run.type("999")
        run.keys("Return")
        wrong = "Not yet: " + first
        told = run.wait_to_be_told(lambda text: text == wrong, 15)
        tree = run.report()
        check(f'"{wrong}" is told once', [t[1] for t in told] == [wrong],
              f"told {[t[1] for t in told]}")
        check_problem_on_show(tree, wrong, "the wrong answer")

        run.step("the right answer and Return: the sentence, then the next problem")
        right = str(sum(map(int, PROBLEM.match(first).groups())))
        run.type(right)
        start = sink.length()
        entered = time.clock_gettime(time.CLOCK_MONOTONIC_RAW)
        run.keys("Return")
        heard = sink.wait_for_sound(start, 10) and sink.wait_for_silence(1.0, 30, SILENCE_LEVEL)
        sink.end()
        check(f"{right} is right: its sentence is heard", heard)
        loud = sink.loud(start)
        sentence = (sink.time_of(loud[0]), sink.time_of(loud[-1])) if loud else None
        told = run.wait_to_be_told(lambda text: PROBLEM.match(text) is not None, 15)
        tree = run.report()
        texts = [t[1] for t in told]
        if sentence:
            print(f"the sentence was heard from {sentence[0] - entered:.2f} s to "
                  f"{sentence[1] - entered:.2f} s after Return", flush=True)
            for when, text, _, _ in told:
                print(f'"{text}" was told {when - entered:.2f} s after Return, '
                      f"{when - sentence[1]:+.2f} s from the sentence's last sound", flush=True)
        check("the next problem is told once", len(texts) == 1 and PROBLEM.match(texts[0]),
              f"told {texts}")
        check("nothing is told while the sentence is heard",
              sentence is not None and all(when > sentence[1] - END_MARGIN
                                           for when, _, _, _ in told),
              "told at " + ", ".join(f"{when - entered:.2f} s" for when, _, _, _ in told))
        if len(texts) == 1:
            check_problem_on_show(tree, texts[0], "the next problem")

        run.close()
    finally:
        if run is not None:
            run.end()
        sink.end()


RECORDER_TITLE = "Brimbel: record a voice"
BUTTONS = ["Record", "Play the take", "Play the shipped word", "Keep", "Try again",
           "Hear a sentence", "Remove", "Remove all"]
# What needs a take, or an own word, of which a fresh prefix has none.
DISABLED_AT_FIRST = ["Play the take", "Keep", "Try again", "Remove", "Remove all"]
# The first three words of the list, each with the sentence it is in.
ONE, TWO, THREE = "one: 1 x 2 = 2", "two: 2 x 3 = 6", "three: 3 x 4 = 12"
WORD_ITEM = re.compile(r'^ListItem "(.*)"')
SHIPPED_WORD = re.compile(r"^[a-z ]+: .* = \d+ - shipped$")
NOTHING_HEARD = "Nothing was heard. Check that the microphone is on, then say the word again."
CLIPS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "clips")


def shown(tree, kind, name):
    """The element of that type and name in the tree, as the client describes it, or None."""
    return next((line.strip() for line in tree if line.strip() == f'{kind} "{name}"'
                 or line.strip().startswith(f'{kind} "{name}" ')), None)


def disabled(tree, button):
    return (shown(tree, "Button", button) or "").endswith(" disabled")


def word_items(tree):
    return [match.group(1) for match in (WORD_ITEM.match(line.strip()) for line in tree)
            if match]


def said(work, clip):
    """The shipped clip as a parent says it after pressing Record: half a second of the room
    before it and a second and a half after, in which the recorder hears the word has ended."""
    path = os.path.join(work, "said " + clip)
    with wave.open(os.path.join(CLIPS, clip)) as shipped:
        frames = shipped.readframes(shipped.getnframes())
        half_second = bytes(shipped.getsampwidth() * shipped.getnchannels()
                            * (shipped.getframerate() // 2))
        with wave.open(path, "wb") as spoken:
            spoken.setparams(shipped.getparams())
            spoken.writeframes(half_second + frames + half_second * 3)
    return path


def check_focus(run, item, seconds):
    focus = run.heard.wait_for(run.step_marks[0],
                               lambda line: line.startswith(f'focus: ListItem "{item}"'), seconds)
    return check(f'the focus goes to "{item}"', focus is not None)


def check_told(run, step, expected, seconds):
    """Waits for the last of the expected notifications; they must be all that is told."""
    told = run.wait_to_be_told(lambda text: text == expected[-1], seconds)
    for when, text, _, _ in told:
        print(f'"{text}" was told {when - run.step_began:.2f} s after the key', flush=True)
    told = [text for _, text, _, _ in told]
    return check(f"{step}: told " + ", then ".join(f'"{text}"' for text in expected) +
                 (", each once" if len(expected) > 1 else ", once"), told == expected,
                 f"told {told}")


def recorder(wine, x11, program, client, work):
    """The recorder, which records through WASAPI from the sound server's default source, made
    the monitor of the null sink: silence, until a word is played into the sink."""
    subprocess.run(["pactl", "set-default-source", os.environ["SOUND_MONITOR"]], check=True)
    own = os.path.join(wine.folder("APPDATA"), "Brimbel", "my-clips")
    run = None
    try:
        run = Watched(wine, x11, program, RECORDER_TITLE, client, work)
        run.step("the recorder opens")
        tree = run.report()
        check("nothing is told before a take", not notifications(run.log, 0))
        missing = [name for name in BUTTONS if shown(tree, "Button", name) is None]
        check("each button is named", not missing,
              f"missing {missing}" if missing else ", ".join(BUTTONS))
        enabled = [name for name in DISABLED_AT_FIRST if not disabled(tree, name)]
        check("what needs a take or an own word is disabled", not enabled,
              f"enabled {enabled}" if enabled else ", ".join(DISABLED_AT_FIRST))
        # Qt leaves the rows out of sight out of the tree; each comes as the focus reaches it.
        items = word_items(tree)
        check('the list "Words" shows the words from "one" on, each with a sentence it is in and '
              'its state', shown(tree, "List", "Words") is not None
              and items[:3] == [f"{word} - shipped" for word in (ONE, TWO, THREE)]
              and all(SHIPPED_WORD.match(item) for item in items),
              f"{len(items)} rows showing: {items[:1]} ... {items[-1:]}")
        check("the focus opens on the first word",
              shown(tree, "ListItem", f"{ONE} - shipped") == f'ListItem "{ONE} - shipped" focused')
        check("the level meter and the count are named",
              shown(tree, "ProgressBar", "Level") is not None
              and shown(tree, "Text", "0 of 29 words in your own voice") is not None)

        run.step("Down: the next word, with its state")
        run.keys("Down")
        check_focus(run, f"{TWO} - shipped", 15)
        time.sleep(SETTLE)
        told = run.told()
        run.report()
        check("nothing else is told", not told, f"told {[t[1] for t in told]}")

        run.step("R, and nothing heard: the recorder stops by itself and keeps nothing")
        run.keys("r")
        check_told(run, "the silent take", ["Recording two", "two was not kept: " + NOTHING_HEARD],
                   20)
        tree = run.report()
        check("two stays shipped, with nothing to keep",
              f"{TWO} - shipped" in word_items(tree) and disabled(tree, "Keep"))

        run.step("R, and two said into the microphone: the take is ready")
        spoken = said(work, "2.wav")
        run.keys("r")
        if run.told_yet(lambda text: text == "Recording two", 10):
            subprocess.run(["paplay", spoken], check=True)
        check_told(run, "the said take", ["Recording two", "two: take ready"], 20)
        tree = run.report()
        check("two's take waits to be kept, and Keep is enabled",
              f"{TWO} - take not yet kept" in word_items(tree) and shown(tree, "Button", "Keep")
              == 'Button "Keep"')

        run.step("K: two is kept, and the list goes on to three")
        run.keys("k")
        check_told(run, "the kept take", ["two kept: 1 of 29."], 15)
        check_focus(run, f"{THREE} - shipped", 5)
        tree = run.report()
        check("two is own, and the count says 1 of 29",
              f"{TWO} - own" in word_items(tree)
              and shown(tree, "Text", "1 of 29 words in your own voice") is not None)
        check(r"the take is kept in %APPDATA%\Brimbel\my-clips",
              os.path.isfile(os.path.join(own, "2.wav")),
              ", ".join(os.listdir(own)) if os.path.isdir(own) else "no folder")

        run.close()
    finally:
        if run is not None:
            run.end()


def main():
    installer, client = sys.argv[1:3]
    if not os.environ.get("SOUND_MONITOR"):
        print("skipped: run me through tests/support/with-sound-server")
        return 77
    began = time.monotonic()
    work = tempfile.mkdtemp(prefix="brimbel-readers-")
    x11 = X11()
    wine = None
    try:
        wine = Wine(work, x11.name)
        print(wine.run("--version").stdout.strip(), flush=True)
        wine.run(installer, "/S", "/CurrentUser")
        wine.wait()
        location = wine.registry_value("HKCU", "InstallLocation")
        if location is None:
            raise Failure("the installer registered no install for the current user")
        programs = os.path.join(wine.unix_path(location), "bin")
        for part, program in ((drill, "brimbel.exe"), (recorder, "brimbel-record.exe")):
            try:
                part(wine, x11, os.path.join(programs, program), client, work)
            except Failure as failure:
                check(str(failure), False)
    except Failure as failure:
        check(str(failure), False)
    finally:
        if wine is not None:
            wine.end()
        x11.end()
        if os.environ.get("BRIMBEL_KEEP_LOGS"):
            for name in ("brimbel.log", "brimbel-client.err", "brimbel-record.log",
                         "brimbel-record-client.err"):
                if os.path.exists(os.path.join(work, name)):
                    shutil.copy(os.path.join(work, name), os.environ["BRIMBEL_KEEP_LOGS"])
        shutil.rmtree(work, ignore_errors=True)
    passed = sum(results)
    print(f"\nthe check took {time.monotonic() - began:.0f} s", flush=True)
    print(f"{passed} passed, {len(results) - passed} failed", flush=True)
    return 0 if results and all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
