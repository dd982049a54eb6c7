#!/usr/bin/python3
"""Installs Brimbel with its Windows installer into a fresh Wine prefix, uses the installed
program as a learner would, and removes it again, checking each step.

Run by tests/support/with-sound-server (a private PulseAudio with the null sink SOUND_SINK, which
Wine's sound driver plays to): installer_under_wine.py INSTALLER CLIPS-FOLDER VERSION
BRIMBEL_EARLIER_SETUP=SETUP.exe, an earlier release's setup program, is installed first and
INSTALLER over it, as a parent upgrades.

- The installer, silent (/S), for the current user: the program and the recorder, their Start
  menu entries and the uninstaller, registered in Windows' list of apps once, as VERSION. Over the
  earlier release it installs in that one's folder; without one, it is installed a second time
  over itself.
- The installed program alone, without this build's DLLs, on a private X server: its window
  has the fixed size; Multiplication is chosen with the keys (arrows, Space) and the 7's table with the mouse,
  and answers are typed until the right one: each wrong one stays selected, so the next typed
  over it replaces it. The right answer's sentence, recorded from the sink's monitor, is the
  clips one after the other, the first from its first word, with nothing between them.
  A parent's own 7.wav, in %APPDATA%\Brimbel\my-clips before the install (after the earlier
  release's), is heard in its place.
- Closing the window while the next sentence plays ends the sentence and the program.
- The uninstaller (/S) leaves no file, shortcut or registry key behind, the earlier release's
  included, and the own clip as it was; then the same once more for all users, which Wine's user
  may do as an administrator.
"""

import array
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import wave

from wine_session import RATE, SILENCE_LEVEL, X11, Failure, SinkRecording, Wine, check

TABLE = 7
# The clip a parent recorded anew: the table's, heard first in every sentence.
OWN_CLIP = f"{TABLE}.wav"
CLIENT_WIDTH, CLIENT_HEIGHT = 637, 332  # the client area below the menu bar
LEAD_FRAMES = RATE // 200


def read_clips(folder):
    clips = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.wav"))):
        with wave.open(path) as clip:
            if (clip.getframerate(), clip.getnchannels(), clip.getsampwidth()) != (RATE, 1, 2):
                raise Failure(f"{path} is not in the sentences' format; this test reads it as is")
            samples = array.array("h")
            samples.frombytes(clip.readframes(clip.getnframes()))
            clips[os.path.basename(path)] = samples
    return clips


def first_loud(samples):
    return next((i for i, s in enumerate(samples) if abs(s) >= SILENCE_LEVEL), len(samples))


def split_into_clips(recording, clips):
    """The recorded sentence as clip names: the first clip from its first word on, each further
    one whole and right after the one before. Fails where no clip fits."""
    first_sound = first_loud(recording)
    names = []
    position = None
    for name, samples in clips.items():
        loud = first_loud(samples)
        start = max(0, loud - LEAD_FRAMES)
        begin = first_sound - (loud - start)
        part = samples[start:]
        if begin >= 0 and recording[begin:begin + len(part)] == part:
            names.append(name)
            position = begin + len(part)
            sentence_start = begin
            break
    if position is None:
        raise Failure("the sentence does not begin with any clip's first word")
    while any(recording[position:position + RATE // 2]):
        # The longest clip that fits: one clip's samples may begin like another's.
        fitting = [name for name, samples in clips.items()
                   if recording[position:position + len(samples)] == samples]
        if not fitting:
            raise Failure(f"after {names} the recording matches no clip "
                          f"({(position - sentence_start) / RATE:.3f} s into the sentence)")
        name = max(fitting, key=lambda n: len(clips[n]))
        names.append(name)
        position += len(clips[name])
    return names


def drill(wine, x11, program, clips, work):
    recording = SinkRecording(os.path.join(work, "sink.raw"))
    try:
        brimbel = wine.start(program)
        window = x11.shown_window("Brimbel", 60)
        check(window is not None, "the installed program shows its window")
        width, height, left, top = x11.size_and_place(window)
        print(f"window: {width}x{height} at {left},{top}", flush=True)
        check(width == CLIENT_WIDTH and CLIENT_HEIGHT < height < CLIENT_HEIGHT + 40,
              f"the window is {CLIENT_WIDTH} wide and its client area {CLIENT_HEIGHT} high below "
              f"the menu bar ({width}x{height})")
        menu_bar = height - CLIENT_HEIGHT
        wid = str(window.id)
        x11.xdotool("windowfocus", "--sync", wid)
        # The focus opens on the operations: Down twice to Multiplication, Space picks it.
        x11.xdotool("key", "--delay", "150", "Down", "Down", "space")
        # The 7's button, 1080 and 3120 twips into the client area (15 twips a pixel).
        x11.xdotool("mousemove", "--window", wid, str(1080 // 15 + 8),
                    str(menu_bar + 3120 // 15 + 8), "click", "1")
        time.sleep(0.5)

        def answer_until_right():
            for factor in range(1, 13):
                start = recording.length()
                # Typed over the wrong answer before it, which stays selected.
                x11.xdotool("type", "--delay", "60", str(TABLE * factor))
                x11.xdotool("key", "Return")
                if recording.wait_for_sound(start, 2.5):
                    return factor, start
            raise Failure("no answer from 7 to 84 was taken as right: either the operation or "
                          "the table was not chosen, a wrong answer was not selected to be typed "
                          "over, or no sound reached the sink")

        factor, start = answer_until_right()
        check(True, f"{TABLE * factor} was right after {factor - 1} wrong answers, each typed over")
        check(recording.wait_for_silence(1.0, 15), "the sentence ends")
        names = split_into_clips(recording.samples()[start:], clips)
        print("heard:", ", ".join(n[:-4] for n in names), flush=True)
        check(names[:4] == [f"{TABLE}.wav", "multiplied by.wav", f"{factor}.wav", "is.wav"]
              and len(names) > 4,
              "the sentence is every clip of the problem, in order, with nothing between them, "
              f"the own {TABLE}.wav in place of the shipped one")

        time.sleep(0.5)
        factor, start = answer_until_right()
        closed = time.monotonic()
        closed_at = recording.length()
        x11.close(window)
        try:
            brimbel.wait(10)
        except subprocess.TimeoutExpired:
            raise Failure("closing the window mid-sentence did not end the program in 10 s")
        ended = time.monotonic() - closed
        check(brimbel.returncode == 0,
              f"closing the window mid-sentence ends the program, normally, in {ended:.2f} s")
        check(recording.wait_for_silence(0.5, 5), "the sound ends")
        samples = recording.samples()
        last_sound = max(i for i in range(start, len(samples)) if abs(samples[i]) >= SILENCE_LEVEL)
        after_close = (last_sound - closed_at) / RATE
        # What Wine's driver had queued on the server (300 ms) still plays out.
        check(after_close < 0.6, f"and so does the sentence: its last sound {after_close:.2f} s "
              f"after the close, {(last_sound - start) / RATE:.2f} s after Enter")
    finally:
        recording.end()


def installed_files(wine, root):
    location = wine.registry_value(root, "InstallLocation")
    check(location is not None, f"the installer registers the uninstaller under {root}")
    return wine.unix_path(location)


# The recorder's entry, "Brimbel: record a voice" but for the colon, which no file name holds.
RECORDER_ENTRY = "Brimbel - record a voice.lnk"


def shortcut(wine, variable, name="Brimbel.lnk"):
    return os.path.join(wine.folder(variable), "Microsoft", "Windows", "Start Menu", "Programs",
                        name)


def put_own_clip(wine, clips):
    """A recording of one's own for OWN_CLIP, which no shipped clip sounds like: the shipped one
    backwards. It stands for OWN_CLIP among the clips the sentence is made of."""
    own = os.path.join(wine.folder("APPDATA"), "Brimbel", "my-clips")
    os.makedirs(own)
    recorded = array.array("h", reversed(clips[OWN_CLIP]))
    with wave.open(os.path.join(own, OWN_CLIP), "wb") as clip:
        clip.setnchannels(1)
        clip.setsampwidth(2)
        clip.setframerate(RATE)
        clip.writeframes(recorded.tobytes())
    clips[OWN_CLIP] = recorded
    with open(os.path.join(own, OWN_CLIP), "rb") as clip:
        return own, clip.read()


def own_clip_unchanged(own, recorded, step):
    path = os.path.join(own, OWN_CLIP)
    with open(path, "rb") as clip:
        check(os.listdir(own) == [OWN_CLIP] and clip.read() == recorded,
              f"{step} leaves the own clip in {own} as it was")


def uninstall(wine, root, folder, link, own):
    command = wine.registry_value(root, "QuietUninstallString")
    check(command is not None and command.startswith('"'), f"a silent uninstall: {command}")
    uninstaller, arguments = command[1:].split('"', 1)
    wine.run(uninstaller, *arguments.split())
    wine.wait()
    left = [os.path.relpath(os.path.join(place, name), folder)
            for place, _, names in os.walk(folder) for name in names]
    check(not os.path.exists(folder), f"the uninstaller removes {folder}"
          + (f"; it left {', '.join(sorted(left))}" if left else ""))
    check(not os.path.exists(link), "and the Start menu entry")
    check(not os.path.exists(os.path.join(os.path.dirname(link), RECORDER_ENTRY)),
          "and the recorder's Start menu entry")
    check(not wine.key_exists(root), "and its registry key")
    check(not wine.traces(kept=own),
          "nothing named Brimbel is left in the prefix's files or registry but the own clips")


def install(wine, setup):
    wine.run(setup, "/S", "/CurrentUser")
    wine.wait()


def installed_for_current_user(wine, version, own, recorded, step):
    """Checks what the install gave the current user, and that it is Settings' one Brimbel."""
    own_clip_unchanged(own, recorded, step)
    folder = installed_files(wine, "HKCU")
    check(os.path.isfile(os.path.join(folder, "bin", "brimbel.exe")),
          f"the program is installed for the current user: {folder}")
    check(os.path.isdir(os.path.join(folder, "share", "brimbel", "clips")), "with its clips")
    link = shortcut(wine, "APPDATA")
    check(os.path.isfile(link), "and its Start menu entry")
    check(os.path.isfile(os.path.join(folder, "bin", "brimbel-record.exe")), "the recorder too")
    check(os.path.isfile(shortcut(wine, "APPDATA", RECORDER_ENTRY)),
          "with its Start menu entry")
    shown = [(values["DisplayName"], values.get("DisplayVersion"))
             for values in wine.installed_apps().values() if "brimbel" in
             values["DisplayName"].lower()]
    check(shown == [("Brimbel", version)],
          f"the installed apps list Brimbel once, as {version}: {shown}")
    return folder, link


def earlier_release(wine, setup, version):
    """An earlier release's setup program, installed as a parent would have: where it went, and
    its version."""
    check(os.path.isfile(setup), f"the earlier release's setup program is there: {setup}")
    install(wine, setup)
    folder = installed_files(wine, "HKCU")
    earlier = wine.registry_value("HKCU", "DisplayVersion")
    check(earlier is not None and earlier != version,
          f"{os.path.basename(setup)} installs an earlier release, {earlier}, in {folder}")
    return folder, earlier


def main():
    installer, clip_folder, version = sys.argv[1:4]
    if not os.environ.get("SOUND_MONITOR"):
        print("skipped: run me through tests/support/with-sound-server")
        return 77
    earlier_setup = os.environ.get("BRIMBEL_EARLIER_SETUP")
    clips = read_clips(clip_folder)
    work = tempfile.mkdtemp(prefix="brimbel-wine-")
    x11 = X11()
    wine = None
    try:
        wine = Wine(work, x11.name)
        if earlier_setup:
            earlier_folder, earlier = earlier_release(wine, earlier_setup, version)
        own, recorded = put_own_clip(wine, clips)
        install(wine, installer)
        if earlier_setup:
            folder, link = installed_for_current_user(wine, version, own, recorded,
                                                      f"the install over {earlier}")
            check(folder == earlier_folder, f"{version} is installed in place of {earlier}")
        else:
            installed_for_current_user(wine, version, own, recorded, "the install")
            install(wine, installer)
            folder, link = installed_for_current_user(wine, version, own, recorded,
                                                      "installing it again over itself")
        size = subprocess.run(["du", "-sk", folder], stdout=subprocess.PIPE, text=True).stdout
        print(f"installed: {size.split()[0]} KiB", flush=True)

        drill(wine, x11, os.path.join(folder, "bin", "brimbel.exe"), clips, work)
        uninstall(wine, "HKCU", folder, link, own)
        own_clip_unchanged(own, recorded, "the uninstaller")

        wine.run(installer, "/S")
        wine.wait()
        folder = installed_files(wine, "HKLM")
        check(os.path.isfile(os.path.join(folder, "bin", "brimbel.exe")),
              f"run as an administrator, it installs for all users: {folder}")
        link = shortcut(wine, "ProgramData")
        check(os.path.isfile(link), "with the Start menu entry for all users")
        check(os.path.isfile(shortcut(wine, "ProgramData", RECORDER_ENTRY)),
              "and the recorder's for all users")
        own_clip_unchanged(own, recorded, "the install for all users")
        uninstall(wine, "HKLM", folder, link, own)
        own_clip_unchanged(own, recorded, "its uninstaller")
        return 0
    except Failure as failure:
        print("FAILED:", failure, flush=True)
        return 1
    finally:
        if wine is not None:
            wine.end()
        x11.end()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
