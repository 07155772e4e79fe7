"""varnel-cli history, undo and redo: the history of what the commands wrote, put back byte for byte."""

import json
import os
import shutil
import sys
import tempfile
import unittest

import cli_commands_test as cli


def history_folder(state):
    return os.path.join(state, "varnel", "history")


class HistoryTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnel-history-")
        self.addCleanup(shutil.rmtree, self.dir)
        # The history goes to a folder of the test, never to the real home.
        self.state = self.path("state")
        os.environ["XDG_STATE_HOME"] = self.state

    def path(self, name):
        return os.path.join(self.dir, name)

    def entries(self):
        code, out, err = cli.run("history")
        self.assertEqual((code, err), (0, ""))
        return [json.loads(line) for line in out.splitlines()]

    def test_an_empty_history_lists_nothing_and_has_nothing_to_undo_or_redo(self):
        self.assertEqual(cli.run("history"), (0, "", ""))
        self.assertEqual(cli.run("undo"), (0, "there is nothing to undo\n", ""))
        self.assertEqual(cli.run("redo"), (0, "there is nothing to redo\n", ""))
        self.assertEqual(cli.run("undo", "20270101"), (1, "", "20270101: no such command in the history\n"))
        self.assertEqual(cli.run("history", "20270101"), (1, "", "20270101: no such command in the history\n"))

    def songs(self, count=2):
        paths = []
        for i in range(count):
            path = self.path("s%d.mp3" % i)
            with open(path, "wb") as f:
                f.write(cli.id3v2([("TIT2", b"\0Title %d" % i), ("TPE1", cli.utf16("简体歌手"))]) + cli.FRAME * 12
                        + cli.id3v1(b"Title %d" % i, b"Artist"))
            paths.append(path)
        return paths

    def test_every_command_that_writes_is_undone_and_redone_byte_for_byte(self):
        cover = self.path("cover.png")
        with open(cover, "wb") as f:
            f.write(cli.png(4, 4))
        cases = [
            ("set", "batch", ["set", "--v2", "Album2=专辑", "--v1", "Year=2001"]),
            ("remove", "remove", ["remove", "--v2"]),
            ("cover", "cover", ["cover", "set", cover]),
            ("number", "number", ["number", "--total"]),
            ("tag-from-name", "tag-from-name", ["tag-from-name", "--mask", "%2", "--v2"]),
            ("convert-chinese", "convert-chinese", ["convert-chinese", "--to", "traditional"]),
        ]
        for name, kind, args in cases:
            with self.subTest(name):
                paths = self.songs()
                before = [cli.read(path) for path in paths]
                self.assertEqual(cli.run(*args, *paths)[0], 0)
                after = [cli.read(path) for path in paths]
                self.assertTrue(after != before)
                entry = self.entries()[-1]
                self.assertEqual((entry["kind"], entry["files"], entry["state"]), (kind, 2, "done"))
                self.assertEqual(cli.run("undo"), (0, "".join(p + ": ok\n" for p in reversed(paths)), ""))
                self.assertTrue([cli.read(path) for path in paths] == before)
                self.assertEqual(self.entries()[-1]["state"], "undone")
                self.assertEqual(cli.run("-q", "redo")[0:2], (0, ""))
                self.assertTrue([cli.read(path) for path in paths] == after)

    def test_fix_text_and_convert_chinese_name_the_fields_and_files_they_changed(self):
        paths = self.songs()
        garbled = self.path("garbled.mp3")
        with open(garbled, "wb") as f:
            f.write(cli.id3v2([("TIT2", b"\0" + "周杰伦".encode("gbk"))]) + cli.FRAME * 12)
        cases = [
            (["fix-text", garbled], "fix-text", "fix text (Title2 in one file)"),
            (["convert-chinese", "--to", "traditional", *paths], "convert-chinese",
             "convert Chinese to traditional (Artist2 in 2 files)"),
        ]
        for args, kind, description in cases:
            with self.subTest(args[0]):
                self.assertEqual(cli.run(*args)[0], 0)
                entry = self.entries()[-1]
                self.assertEqual((entry["kind"], entry["description"]), (kind, description))

    def test_a_file_changed_since_is_left_alone_and_undone_later(self):
        a, b = self.songs()
        old_a, old_b = cli.read(a), cli.read(b)
        self.assertEqual(cli.run("set", "--v2", "Title2=New", a, b)[0], 0)
        new_b, stat_b = cli.read(b), os.stat(b)
        self.assertEqual(cli.run("set", "--no-history", "--v1", "Title=Other", b)[0], 0)
        code, out, err = cli.run("undo")
        self.assertEqual((code, out, err), (1, a + ": ok\n", b + ": the file changed after the command, left as it is\n"))
        self.assertTrue(cli.read(a) == old_a)
        self.assertEqual(self.entries()[-1]["state"], "partly undone")
        with open(b, "wb") as f:
            f.write(new_b)
        os.utime(b, ns=(stat_b.st_atime_ns, stat_b.st_mtime_ns))
        self.assertEqual(cli.run("undo"), (0, b + ": ok\n", ""))
        self.assertTrue(cli.read(b) == old_b)

    def test_no_history_no_change_unless_asked(self):
        song, = self.songs(1)
        before = cli.read(song)
        with open(self.state, "w") as f:
            f.write("a file where the state folder should be")
        code, out, err = cli.run("set", "--v2", "Title2=New", song)
        self.assertEqual((code, out), (1, ""))
        self.assertIn(song + ": cannot write the history", err)
        self.assertTrue(cli.read(song) == before)
        self.assertEqual(cli.run("--no-history", "set", "--v2", "Title2=New", song), (0, song + ": ok\n", ""))
        self.assertTrue(cli.read(song) != before)

    def test_history_lists_the_last_commands_and_the_files_of_one(self):
        paths = self.songs(3)
        for title in ("A", "B", "C"):
            cli.run("set", "--v2", "Title2=" + title, *paths)
        entries = self.entries()
        self.assertEqual([e["description"] for e in entries], ["batch (Title2)"] * 3)
        code, out, _ = cli.run("history", "--limit", "2")
        self.assertEqual([json.loads(line)["id"] for line in out.splitlines()], [e["id"] for e in entries[1:]])
        code, out, _ = cli.run("history", entries[0]["id"])
        self.assertEqual([json.loads(line) for line in out.splitlines()],
                         [{"path": path, "undone": False} for path in paths])
        # By id, an older command; the newer ones stay done.
        self.assertEqual(cli.run("-q", "undo", entries[1]["id"])[0], 1)  # the files changed since (C)

    def test_a_rename_is_one_command_of_the_history_undone_and_redone_by_its_journal(self):
        paths = self.songs()
        self.assertEqual(cli.run("set", "--v2", "Album2=A", *paths)[0], 0)
        self.assertEqual(cli.run("rename", "--mask", "%2", *paths)[0], 0)
        renamed = [self.path("Title %d.mp3" % i) for i in range(2)]
        self.assertTrue(all(os.path.exists(p) for p in renamed))
        entry = self.entries()[-1]
        self.assertEqual((entry["kind"], entry["files"], entry["state"]), ("rename", 2, "done"))
        # The last command first: the names, then the tags.
        self.assertEqual(cli.run("-q", "undo")[0], 0)
        self.assertTrue(all(os.path.exists(p) for p in paths))
        self.assertEqual(self.entries()[-1]["state"], "undone")
        # Redone, the files take their new names again.
        self.assertEqual(cli.run("redo"), (0, "".join(p + ": ok\n" for p in renamed), ""))
        self.assertTrue(all(os.path.exists(p) for p in renamed))
        self.assertEqual(self.entries()[-1]["state"], "done")
        self.assertEqual(cli.run("-q", "undo")[0], 0)
        self.assertEqual(cli.run("-q", "undo")[0], 0)
        self.assertEqual([e["state"] for e in self.entries()], ["undone", "undone"])
        # A new name taken since is left alone, its file under the old name.
        with open(renamed[0], "wb") as other:
            other.write(b"another file")
        code, out, err = cli.run("-q", "redo", entry["id"])
        self.assertEqual(code, 1)
        self.assertEqual(err, paths[0] + ": the new name is taken by another file, not renamed again\n")
        self.assertTrue(os.path.exists(paths[0]) and os.path.exists(renamed[1]))
        self.assertEqual(self.entries()[-1]["state"], "partly undone")

    def test_wrong_command_lines_exit_2(self):
        for args in (["history", "--limit", "0"], ["history", "--limit", "x"], ["history", "a", "b"],
                     ["undo", "a", "b"], ["redo", "--all"]):
            with self.subTest(args=args):
                self.assertEqual(cli.run(*args)[0], 2)

    def test_a_file_in_the_folder_that_is_no_entry_is_named_and_left_alone(self):
        os.makedirs(history_folder(self.state))
        song = os.path.join(history_folder(self.state), "song.jsonl")
        cli.write_mp3(song, b"Song")
        before = cli.read(song)
        self.assertEqual(cli.run("history"), (1, "", song + ": not an entry of the history, left alone\n"))
        self.assertEqual(cli.run("undo", "song"), (1, "", "song: no such command in the history\n"))
        self.assertTrue(cli.read(song) == before)

    def test_the_size_set_is_kept_in_the_history_folder(self):
        self.assertEqual(cli.run("history", "--max-size", "1"), (0, "", ""))
        with open(os.path.join(history_folder(self.state), "limit")) as f:
            self.assertEqual(f.read(), "1048576\n")
        self.assertEqual(cli.run("history", "--clear"), (0, "", ""))
        self.assertTrue(os.path.exists(os.path.join(history_folder(self.state), "limit")))
        for wrong in ("0", "x"):
            self.assertEqual(cli.run("history", "--max-size", wrong)[0], 2)

    def test_clear_removes_the_history(self):
        os.makedirs(history_folder(self.state))
        cli.write_mp3(os.path.join(history_folder(self.state), "old.jsonl"))
        self.assertEqual(cli.run("history", "--clear"), (0, "", ""))
        self.assertEqual(self.entries(), [])


if __name__ == "__main__":
    cli.CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
