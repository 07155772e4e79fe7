"""varnel-cli rename and its journal: what is refused, what is left open for a later undo, and what a stop reports."""

import glob
import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import unittest

import cli_commands_test as cli


class JournalTest(unittest.TestCase):
    # The folders of the commands' tests, without their tests.
    setUp = cli.CliTest.setUp
    tearDown = cli.CliTest.tearDown
    path = cli.CliTest.path

    def fresh_state(self):
        for root, folders, _ in os.walk(self.state):
            for folder in folders:
                os.chmod(os.path.join(root, folder), stat.S_IRWXU)
        if os.path.isdir(self.state):
            shutil.rmtree(self.state)
        else:
            os.remove(self.state)
        os.mkdir(self.state)

    def journals(self):
        return sorted(glob.glob(os.path.join(self.state, "varnel", "history", "renames", "*.jsonl")))

    def journal_lines(self, journal):
        with open(journal, encoding="utf-8", errors="surrogateescape") as f:
            return [json.loads(line) for line in f]

    def test_undo_refuses_a_file_that_is_not_a_journal(self):
        song = self.path("song.mp3")
        cli.write_mp3(song, b"Song")
        playlist = self.path("list.m3u")
        with open(playlist, "w") as f:
            f.write("#EXTM3U\n" + song + "\n")
        other = self.path("other.jsonl")
        with open(other, "w") as f:
            f.write('{"old": "/a.mp3", "new": "/b.mp3"}\n')
        empty = self.path("empty")
        open(empty, "w").close()
        folder = self.path("folder")
        os.mkdir(folder)
        for name, path in (("song", song), ("playlist", playlist), ("other JSON lines", other),
                           ("empty", empty), ("folder", folder)):
            with self.subTest(name):
                before = os.stat(path)
                data = cli.read(path) if os.path.isfile(path) else None
                code, out, err = cli.run("rename", "--undo", path)
                self.assertEqual((code, out), (2, ""))
                self.assertEqual(err, f"varnel-cli rename: {path}: not a rename journal, left as it is\n")
                after = os.stat(path)
                self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))
                if data is not None:
                    self.assertEqual(cli.read(path), data)
        self.assertEqual(sorted(os.listdir(self.dir)), ["empty", "folder", "list.m3u", "other.jsonl", "song.mp3"])

    def test_an_undo_that_restores_nothing_leaves_the_journal_and_exits_1(self):
        a, b = self.path("a.mp3"), self.path("b.mp3")
        cli.write_mp3(a, b"One")
        cli.write_mp3(b, b"Two")
        self.assertEqual(cli.run("rename", "--mask", "%2", a, b)[0], 0)
        (journal,) = self.journals()
        cli.write_mp3(a, b"in the way")
        cli.write_mp3(b, b"in the way too")
        before = cli.read(journal)
        for _ in range(2):
            code, out, err = cli.run("rename", "--undo")
            self.assertEqual((code, out), (1, ""))
            self.assertEqual(err.count("the old name is taken by another file, not restored"), 2)
            self.assertEqual(cli.read(journal), before)
        os.remove(b)
        code, out, _ = cli.run("rename", "--undo")
        self.assertEqual(code, 1)
        self.assertIn(f"{self.path('Two.mp3')} -> {b}\n", out)
        lines = self.journal_lines(journal)
        self.assertEqual([(os.path.basename(line["old"]), line.get("undone", False)) for line in lines[1:]],
                         [("a.mp3", False), ("b.mp3", True)])
        self.assertEqual(lines[0]["undone"], False)

    def test_no_rename_without_a_journal_unless_asked(self):
        def state_is_a_file(state):
            shutil.rmtree(state)
            open(state, "w").close()

        def renames_is_a_file(state):
            os.makedirs(os.path.join(state, "varnel", "history"))
            open(os.path.join(state, "varnel", "history", "renames"), "w").close()

        def read_only(state):
            os.makedirs(os.path.join(state, "varnel", "history", "renames"))
            os.chmod(os.path.join(state, "varnel", "history", "renames"), stat.S_IRUSR | stat.S_IXUSR)

        a = self.path("a.mp3")
        for name, prepare in (("the state folder is a file", state_is_a_file),
                              ("the journal folder is a file", renames_is_a_file),
                              ("the journal folder is read-only", read_only)):
            with self.subTest(name):
                if prepare is read_only and os.geteuid() == 0:
                    self.skipTest("root ignores permission bits")
                cli.write_mp3(a, b"New")
                prepare(self.state)
                code, out, err = cli.run("rename", "--mask", "%2", a)
                self.assertEqual((code, out), (1, ""))
                self.assertRegex(err, r"^varnel-cli rename: .*: cannot write the rename journal, nothing was renamed: "
                                      r".+ \(--no-journal renames without one\)\n$")
                self.assertEqual(os.listdir(self.dir), ["a.mp3"])
                self.assertEqual(cli.run("rename", "--mask", "%2", "--no-journal", a), (0, f"{a} -> {self.path('New.mp3')}\n", ""))
                os.remove(self.path("New.mp3"))
                self.fresh_state()

    def test_ctrl_c_midway_reports_exactly_the_files_renamed_and_not_reached(self):
        # Ctrl+C once the run has renamed its first file; a machine so busy
        # that the run ends first tries again with more files.
        for count in (4000, 16000, 32000):
            files = [self.path("f%05d.mp3" % i) for i in range(count)]
            for i, f in enumerate(files):
                cli.write_mp3(f, b"T%d" % i, frames=1)
            first = self.path("T0.mp3")
            proc = subprocess.Popen([cli.CLI, "rename", "--mask", "%2", *files],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            while proc.poll() is None and not os.path.exists(first):
                pass
            proc.send_signal(signal.SIGINT)
            out, err = proc.communicate()
            lines, errors = out.decode("utf-8").splitlines(), err.decode("utf-8").splitlines()
            renamed = [f for i, f in enumerate(files) if os.path.exists(self.path("T%d.mp3" % i))]
            if proc.returncode == 130 and 0 < len(renamed) < count:
                break
            shutil.rmtree(self.dir)
            os.mkdir(self.dir)
            self.fresh_state()
        else:
            self.skipTest("the run always ended before Ctrl+C came")
        done = len(renamed)
        self.assertEqual(renamed, files[:done])
        self.assertEqual(lines, ["%s -> %s" % (f, self.path("T%d.mp3" % i)) for i, f in enumerate(files[:done])])
        self.assertEqual(errors, [f + ": not handled (interrupted)" for f in files[done:]]
                         + ["cancelled after %d files, these %d files were not handled" % (done, count - done)])
        (journal,) = self.journals()
        self.assertEqual([line["old"] for line in self.journal_lines(journal)[1:]], files[:done])

    def test_a_run_killed_midway_can_be_undone(self):
        # The journal keeps the room it took for lines never written: an
        # undo reads past it as the journal's end.
        count = 4000
        files = [self.path("f%05d.mp3" % i) for i in range(count)]
        for i, f in enumerate(files):
            cli.write_mp3(f, b"T%d" % i, frames=1)
        proc = subprocess.Popen([cli.CLI, "rename", "--mask", "%2", *files],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Once the second file is renamed, the first one's line is written.
        while proc.poll() is None and not os.path.exists(self.path("T1.mp3")):
            pass
        proc.kill()
        proc.wait()
        (journal,) = self.journals()
        lines, cut = self.journal_lines_before_room(journal)
        journaled = [line["old"] for line in lines]
        self.assertTrue(journaled)
        code, out, err = cli.run("rename", "--undo")
        # A kill inside the write of a line that crosses a page leaves that
        # line cut short: the undo names it as damaged and restores the rest.
        damaged = "line %d of the rename journal is damaged" % (len(lines) + 2)
        self.assertEqual((code, "damaged" in out, damaged in err), (1 if cut else 0, False, cut), out + err)
        self.assertEqual(len(out.splitlines()), len(journaled))
        for f in journaled:
            self.assertTrue(os.path.exists(f), f)
        # At most the file in hand when the kill came is renamed and not yet in the journal.
        self.assertLessEqual(count - sum(os.path.exists(f) for f in files), 1)

    def journal_lines_before_room(self, journal):
        """The journal's lines after its head, and whether the last one was cut short."""
        with open(journal, "rb") as f:
            data = f.read().rstrip(b"\0")
        texts = data.decode("utf-8", "surrogateescape").splitlines()[1:]
        if texts and not data.endswith(b"\n"):
            try:
                json.loads(texts[-1])
            except json.JSONDecodeError:
                return [json.loads(text) for text in texts[:-1]], True
        return [json.loads(text) for text in texts], False


if __name__ == "__main__":
    cli.CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
