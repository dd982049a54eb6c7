import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK_VOICE = Path(__file__).resolve().parents[2] / "tools/check-voice"


class MissingPartsTest(unittest.TestCase):
    """What check-voice cannot measure without ends it with one line that says why."""

    def test_cases(self):
        with tempfile.TemporaryDirectory() as bare:
            # A PATH with nothing but Python: no shell for the installer, no recogniser, no sox.
            os.symlink(sys.executable, Path(bare) / "python3")
            cases = [
                ("no clip folder", ["/nonexistent/clips"], os.environ["PATH"],
                 "check-voice: no clip folder /nonexistent/clips"),
                ("an unknown listener", ["--listeners", "whisper-small,whisper-large"],
                 os.environ["PATH"], "check-voice: no listener whisper-large"),
                ("nothing to install or measure with", [], bare,
                 "check-voice: installing pocketsphinx"),
            ]
            for name, arguments, path, line in cases:
                with self.subTest(name):
                    result = subprocess.run([sys.executable, CHECK_VOICE, *arguments],
                                            env={**os.environ, "PATH": path},
                                            capture_output=True, text=True, timeout=60)
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stdout, "")
                    self.assertNotIn("Traceback", result.stderr)
                    self.assertTrue(result.stderr.splitlines()[-1].startswith(line),
                                    result.stderr)


if __name__ == "__main__":
    unittest.main()
