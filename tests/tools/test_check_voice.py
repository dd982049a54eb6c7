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


class RescoreTest(unittest.TestCase):
    """What a --heard file holds is scored again into the same tables, without the listeners."""

    HEARD = [
        # seed, sentence, seconds, listener, said, heard
        ("1", "0001", "3.0", "whisper-small", "forty four divided by four is eleven",
         "44 divided by 4 is 11."),
        ("1", "0001", "3.0", "dnsmos", "forty four divided by four is eleven",
         "p808_mos=3.5 ovrl_mos=3.0 sig_mos=3.25 bak_mos=4.0"),
        ("2", "0001", "4.0", "whisper-small", "twelve minus two is ten", "Divided by 2 is 10."),
        ("2", "0001", "4.0", "dnsmos", "twelve minus two is ten",
         "p808_mos=4.5 ovrl_mos=2.0 sig_mos=2.75 bak_mos=3.0"),
    ]

    def test_tables(self):
        with tempfile.TemporaryDirectory() as work:
            heard = Path(work) / "heard.tsv"
            heard.write_text("".join("\t".join(row) + "\n" for row in self.HEARD))
            result = subprocess.run([sys.executable, CHECK_VOICE, "somewhere", "--rescore", heard],
                                    capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[0], "clips somewhere, 1 problems for each of seeds 1, 2; "
                                   "mean sentence 3.50 s")
        # "twelve minus" heard as "divided by": two of the twelve words said are misheard.
        self.assertIn("| whisper-small | 1/1 (100.0 %) | 0/1 (0.0 %) | 16.67 % |", lines)
        self.assertIn("| P.835 overall | 3.00 | 2.00 | 2.50 | 3.2-3.3 |", lines)
        self.assertIn("| P.808 overall | 3.50 | 4.50 | 4.00 | - |", lines)
        self.assertIn("| twelve | 1 | 100.0 % |", lines)
        self.assertIn("| minus | 1 | 100.0 % |", lines)
        self.assertIn("| divided | 1 | 0.0 % |", lines)


if __name__ == "__main__":
    unittest.main()
