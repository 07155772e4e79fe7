"""varnel-cli --keep-time: the saved files keep their modification time; without it they take the time of the save."""

import json
import os
import sys
import unittest

import cli_commands_test as cli

OLD_TIME_NS = 1_000_000_000_000_000_123


class KeepTimeTest(unittest.TestCase):
    # The set-up of cli_commands_test's tests, without those tests.
    setUp, tearDown, path = cli.CliTest.setUp, cli.CliTest.tearDown, cli.CliTest.path

    def test_every_command_that_saves_keeps_the_time_when_told(self):
        song = self.path("song.mp3")
        cases = [
            ("set, both tags", ["set", "--v1", "Title=New", "--v2", "Title2=新标题"]),
            ("remove", ["remove", "--v1"]),
            ("number", ["number", "--start", "7"]),
        ]
        for name, command in cases:
            for keep in (True, False):
                with self.subTest(name, keep=keep):
                    cli.write_mp3(song, b"Old")
                    os.utime(song, ns=(OLD_TIME_NS, OLD_TIME_NS))
                    before = cli.read(song)
                    args = (["--keep-time", "-q"] if keep else ["-q"]) + command + [song]
                    self.assertEqual(cli.run(*args), (0, "", ""))
                    self.assertNotEqual(cli.read(song), before)
                    self.assertEqual(os.stat(song).st_mtime_ns == OLD_TIME_NS, keep)

    def test_the_option_stands_among_the_global_ones(self):
        song = self.path("song.mp3")
        cli.write_mp3(song, b"Old")
        os.utime(song, ns=(OLD_TIME_NS, OLD_TIME_NS))
        self.assertEqual(cli.run("-q", "--keep-time", "--legacy-encoding", "big5", "set", "--v1", "Title=A", song),
                         (0, "", ""))
        self.assertEqual(os.stat(song).st_mtime_ns, OLD_TIME_NS)
        self.assertEqual(json.loads(cli.run("info", song)[1])["Title"], "A")
        # Only before the command.
        self.assertEqual(cli.run("set", "--keep-time", "--v1", "Title=B", song)[0], 2)
        self.assertIn("--keep-time", cli.run("--help")[1])


if __name__ == "__main__":
    cli.CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
