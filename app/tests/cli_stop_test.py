"""Ctrl+C during tag-from-name, fix-text, convert-chinese and info: the run
stops after the file in hand, keeps the report of the files done, and a
writing command's undo puts back exactly those."""

import json
import os
import signal
import subprocess
import sys
import unittest

import cli_commands_test as cli

COUNT = 1500


def facts(paths):
    """info's fields of each file, by its path."""
    code, out, _ = cli.run("info", *paths)
    return {line["FileName"]: line for line in map(json.loads, out.splitlines())}


def write_gbk_title(path, i):
    # A frame of encoding 0 holding GBK bytes: read as Latin-1 until repaired.
    with open(path, "wb") as f:
        f.write(cli.id3v2([("TIT2", b"\0" + "周杰伦".encode("gbk"))]) + cli.FRAME * 12 + cli.id3v1(b"T%d" % i))


def write_simplified_artist(path, i):
    with open(path, "wb") as f:
        f.write(cli.id3v2([("TPE1", cli.utf16("简体歌手"))]) + cli.FRAME * 12 + cli.id3v1(b"T%d" % i))


def write_plain(path, i):
    cli.write_mp3(path, b"T%d" % i, b"A")


class StopTest(unittest.TestCase):
    setUp = cli.CliTest.setUp
    tearDown = cli.CliTest.tearDown
    path = cli.CliTest.path

    def stopped(self, args, write, first_sign):
        """Runs the command over COUNT new files and sends SIGINT once
        `first_sign(proc, files, before)` says the first file's result is
        out; returns the files, their bytes before, the exit status and the
        lines of standard output and error."""
        files = [self.path("f%04d.mp3" % i) for i in range(COUNT)]
        for i, f in enumerate(files):
            write(f, i)
        before = {f: cli.read(f) for f in files}
        proc = subprocess.Popen([cli.CLI, *args, *files], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        first = first_sign(proc, files, before)
        proc.send_signal(signal.SIGINT)
        out, err = proc.communicate()
        return files, before, proc.returncode, (first + out).decode("utf-8").splitlines(), err.decode(
            "utf-8").splitlines()

    @staticmethod
    def first_file_written(proc, files, before):
        while proc.poll() is None and cli.read(files[0]) == before[files[0]]:
            pass
        return b""

    @staticmethod
    def handlers_caught(proc, files, before):
        # A dry run prints its lines at its end: the signal comes once it is caught.
        while proc.poll() is None:
            with open("/proc/%d/status" % proc.pid) as status:
                caught = [line for line in status if line.startswith("SigCgt:")]
            if caught and int(caught[0].split()[1], 16) & (1 << (signal.SIGINT - 1)):
                break
        return b""

    @staticmethod
    def first_line_out(proc, files, before):
        # Read past the buffer of proc.stdout, as communicate() reads.
        out = b""
        while b"\n" not in out:
            chunk = os.read(proc.stdout.fileno(), 65536)
            if not chunk:
                break
            out += chunk
        return out

    def test_ctrl_c_stops_each_command_after_the_file_in_hand(self):
        # NAME: (arguments, how a file starts, when to send SIGINT, the check
        # of a file done against its line and the disk)
        def named(f, line, now):
            self.assertEqual((line, now["Title"]), (f + ": ok", os.path.basename(f)[:-4]))

        def repaired(f, line, now):
            self.assertEqual((line, now["Title2"]), (f + ": ok", "周杰伦"))

        def converted(f, line, now):
            self.assertEqual((line, now["Artist2"]), (f + ": ok", "簡體歌手"))

        def described(f, line, now):
            self.assertEqual(json.loads(line), now)

        def proposed(f, line, now):
            change = json.loads(line)
            self.assertEqual((change["FileName"], change["field"], change["new"]), (f, "Artist2", "簡體歌手"))
            self.assertEqual(now["Artist2"], "简体歌手")

        cases = {
            "tag-from-name": (["tag-from-name", "--mask", "%2", "--v1"], write_plain, self.first_file_written, named),
            "fix-text": (["fix-text"], write_gbk_title, self.first_file_written, repaired),
            "convert-chinese": (["convert-chinese", "--to", "traditional"], write_simplified_artist,
                                self.first_file_written, converted),
            "info": (["info"], write_plain, self.first_line_out, described),
            "convert-chinese --dry-run": (["convert-chinese", "--to", "traditional", "--dry-run"],
                                          write_simplified_artist, self.handlers_caught, proposed),
        }
        for name, (args, write, first_sign, check) in cases.items():
            with self.subTest(name):
                writes = name in ("tag-from-name", "fix-text", "convert-chinese")
                files, before, code, lines, errors = self.stopped(args, write, first_sign)
                self.assertEqual(code, 130, errors[-3:])
                # In order: the files done on standard output, those not
                # reached and the count on standard error.
                done = len(lines)
                left = files[done:]
                self.assertTrue(left)
                if first_sign != self.handlers_caught:
                    self.assertTrue(done > 0)
                self.assertEqual(errors, [f + ": not handled (interrupted)" for f in left]
                                 + ["cancelled after %d files, these %d files were not handled" % (done, len(left))])
                now = facts(files[:done])
                for f, line in zip(files, lines):
                    check(f, line, now[f])
                    self.assertEqual(cli.read(f) != before[f], writes, f)
                for f in left:
                    self.assertEqual(cli.read(f), before[f])
                self.assertEqual(len(os.listdir(self.dir)), len(files))
                if writes:
                    # The history holds the files done; their undo puts back exactly those.
                    code, out, _ = cli.run("history")
                    self.assertEqual((code, json.loads(out.splitlines()[-1])["files"]), (0, done))
                    self.assertEqual(cli.run("-q", "undo")[0], 0)
                    for f in files:
                        self.assertEqual(cli.read(f), before[f])
                for f in files:
                    os.remove(f)


if __name__ == "__main__":
    cli.CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
