"""The window's own options, answered before any window opens: the help names
--lang, and a language the window does not speak ends the start with a clear
error."""

import os
import subprocess
import sys
import unittest

WINDOW = sys.argv.pop(1) if len(sys.argv) > 1 else "varnel"


def run(*arguments: str) -> subprocess.CompletedProcess:
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return subprocess.run([WINDOW, *arguments], capture_output=True, text=True, env=environment, timeout=60)


class WindowOptionsTest(unittest.TestCase):
    def test_help_names_the_language_option(self):
        done = run("--help")
        self.assertEqual(done.returncode, 0)
        self.assertIn("--lang LANG", done.stdout)
        self.assertIn("VARNEL_LANG", done.stdout)

    def test_a_language_the_window_lacks_ends_the_start(self):
        # NAME: (arguments, what the error names)
        cases = {
            "unknown language": (["--lang", "fr"], '"fr"'),
            "joined unknown language": (["--lang=de_DE"], '"de_DE"'),
            "no language": (["--lang"], '""'),
        }
        for name, (arguments, named) in cases.items():
            with self.subTest(name):
                done = run(*arguments)
                self.assertEqual(done.returncode, 2)
                self.assertIn("--lang takes zh or en, not " + named, done.stderr)


if __name__ == "__main__":
    unittest.main()
