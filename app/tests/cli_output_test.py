"""Where varnel-cli's lines go, how a run ends on a signal or an output that
cannot be written, and file names that are not UTF-8."""

import json
import os
import signal
import subprocess
import sys
import unittest

import cli_commands_test as cli

GBK_NAME = "歌".encode("gbk") + b".mp3"  # b"\xb8\xe8.mp3", not UTF-8


class OutputTest(unittest.TestCase):
    setUp = cli.CliTest.setUp
    tearDown = cli.CliTest.tearDown
    path = cli.CliTest.path
    interrupted = cli.CliTest.interrupted

    def test_files_done_on_standard_output_errors_and_warnings_on_standard_error(self):
        good, missing = self.path("good.mp3"), self.path("missing.mp3")
        failed = missing + ": No such file or directory\n"
        # NAME: (arguments, the line of the good file)
        cases = {
            "set": (["set", "--v1", "Title=New"], good + ": ok\n"),
            "number": (["number"], good + ": ok\n"),
            "rename": (["rename", "--mask", "%2 x"], f"{good} -> {self.path('New x.mp3')}\n"),
        }
        placements = {
            "loud": lambda args: args,
            "-q before the command": lambda args: ["-q", *args],
            "--quiet after it": lambda args: [args[0], "--quiet", *args[1:]],
        }
        for name, (args, done) in cases.items():
            for placement, place in placements.items():
                with self.subTest(name, placement=placement):
                    cli.write_mp3(good, b"New")
                    quiet = placement != "loud"
                    self.assertEqual(cli.run(*place(args), good, missing), (1, "" if quiet else done, failed))
                    for f in os.listdir(self.dir):
                        os.remove(self.path(f))
        # A warning goes with the line of a file done.
        cli.write_mp3(good, b"a/b")
        self.assertEqual(cli.run("set", "--v1", "Artist=" + "周" * 20, good),
                         (0, good + ": ok\n", good + ': ID3v1 value cut or with characters lost ("?")\n'))
        # Data stays where it is, quiet or not; info says on both streams that a file failed.
        code, out, err = cli.run("-q", "info", good, missing)
        self.assertEqual((code, [json.loads(line)["FileName"] for line in out.splitlines()]), (1, [good, missing]))
        self.assertEqual(err, failed)
        code, out, err = cli.run("rename", "--dry-run", "--quiet", "--mask", "%2", good)
        self.assertEqual((code, json.loads(out)["NewName"], err), (0, self.path("ab.mp3"), ""))
        # The mode word of a command of several forms may follow -q.
        self.assertEqual(cli.run("cover", "-q", "remove", good), (0, "", ""))
        # -q as an option's argument is that argument.
        self.assertEqual(cli.run("rename", "--mask", "%2", "--replace", "-q", good),
                         (0, f"{good} -> {self.path('a-qb.mp3')}\n", ""))

    def test_output_that_cannot_be_written_fails_the_run(self):
        a = self.path("a.mp3")
        cli.write_mp3(a, b"Old")
        reader, writer = os.pipe()
        os.close(reader)  # a pipe whose reader has gone
        full = os.open("/dev/full", os.O_WRONLY)
        outputs = {"full disk": (full, "No space left on device"), "closed pipe": (writer, "Broken pipe")}
        for name, (target, reason) in outputs.items():
            for args in (["info", a], ["set", "--v1", "Title=New", a], ["--help"]):
                with self.subTest(name, command=args[0]):
                    proc = subprocess.run([cli.CLI, *args], stdout=target, stderr=subprocess.PIPE)
                    self.assertEqual((proc.returncode, proc.stderr.decode()),
                                     (1, "varnel-cli: cannot write to standard output: " + reason + "\n"))
        os.close(writer)
        os.close(full)
        # The file was done though its line was lost.
        self.assertEqual(cli.read(a)[-125:-95].rstrip(b"\0"), b"New")

    def test_sigterm_and_sighup_stop_like_ctrl_c(self):
        # NAME: (signal sent, signals the tool was started with ignored, exit status)
        cases = {
            "SIGTERM": (signal.SIGTERM, (), 143),
            "SIGHUP": (signal.SIGHUP, (), 129),
            "SIGHUP under nohup": (signal.SIGHUP, (signal.SIGHUP,), 0),
        }
        for name, (stop, ignored, status) in cases.items():
            with self.subTest(name):
                files, before, code, lines, errors = self.interrupted("set", "--v1", "Title=Stopped", stop=stop,
                                                                      ignored=ignored)
                self.assertEqual(code, status, errors[-3:])
                self.assertEqual(lines, [f + ": ok" for f in files[:len(lines)]])
                left = files[len(lines):]
                if status == 0:
                    self.assertEqual((left, errors), ([], []))
                else:
                    self.assertTrue(left)
                    self.assertEqual(errors[-1], "cancelled after %d files, these %d files were not handled"
                                     % (len(lines), len(left)))
                for f in left:
                    self.assertEqual(cli.read(f), before[f])
                for f in files:
                    os.remove(f)

    def test_names_that_are_not_utf8(self):
        folder = os.fsencode(self.dir)
        song = os.path.join(folder, GBK_NAME)
        cli.write_mp3(song, b"Title")
        decode = lambda out: [json.loads(line) for line in out.decode("utf-8").splitlines()]
        code, out, _ = cli.run_bytes("info", song)
        self.assertEqual(code, 0)
        self.assertIn(b'"FileName": "' + folder + b'/\\udcb8\\udce8.mp3"', out)
        self.assertEqual(os.fsencode(decode(out)[0]["FileName"]), song)
        code, out, _ = cli.run_bytes("rename", "--dry-run", "--mask", "%2 %F", song)
        plan = decode(out)[0]
        self.assertEqual((code, os.fsencode(plan["FileName"]), os.fsencode(plan["NewName"])),
                         (0, song, os.path.join(folder, b"Title \xb8\xe8.mp3")))
        self.assertIn("surrogateescape", cli.run("--help")[1])
        # A playlist holds the name's bytes, and finds the file by them.
        playlist = os.path.join(folder, b"list.m3u")
        self.assertEqual(cli.run_bytes("m3u", "export", playlist, song)[0], 0)
        self.assertTrue(cli.read(playlist).endswith(b"\r\n" + song + b"\r\n"))
        self.assertEqual(cli.run_bytes("m3u", "import", playlist), (0, folder + b"/\\xb8\\xe8.mp3\n", b""))


if __name__ == "__main__":
    cli.CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
