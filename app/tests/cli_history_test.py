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
        self.assertEqual(cli.read(song), before)

    def test_clear_removes_the_history(self):
        os.makedirs(history_folder(self.state))
        cli.write_mp3(os.path.join(history_folder(self.state), "old.jsonl"))
        self.assertEqual(cli.run("history", "--clear"), (0, "", ""))
        self.assertEqual(self.entries(), [])


if __name__ == "__main__":
    cli.CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
