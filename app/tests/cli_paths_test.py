"""varnel-cli given paths as a user types them: from other folders, in several spellings, or on standard input."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import cli_commands_test as cli


def run_in(folder, *args, given=b""):
    proc = subprocess.run([cli.CLI, *args], capture_output=True, cwd=folder, input=given)
    return proc.returncode, proc.stdout.decode("utf-8"), proc.stderr.decode("utf-8")


def info(path):
    return json.loads(cli.run("info", path)[1])


class PathsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnel-paths-")
        self.addCleanup(shutil.rmtree, self.dir)
        # Rename journals go to a folder of the test, never to the real home.
        os.environ["XDG_STATE_HOME"] = self.path("state")

    def path(self, name):
        return os.path.join(self.dir, name)

    def song(self, name, title=b""):
        path = self.path(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        cli.write_mp3(path, title)
        return path

    def test_undo_from_another_folder_restores_its_run_and_touches_nothing_else(self):
        self.song("A/a1.mp3", b"Song 1")
        other = self.song("B/Song 1.mp3", b"other")
        before = cli.read(other)
        self.assertEqual(run_in(self.path("A"), "rename", "--mask", "%2", "a1.mp3"),
                         (0, "a1.mp3 -> Song 1.mp3\n", ""))
        code, out, _ = run_in(self.path("B"), "rename", "--undo")
        self.assertEqual((code, out), (0, self.path("A/Song 1.mp3") + " -> " + self.path("A/a1.mp3") + "\n"))
        self.assertEqual(os.listdir(self.path("A")), ["a1.mp3"])
        self.assertEqual(os.listdir(self.path("B")), ["Song 1.mp3"])
        self.assertEqual(cli.read(other), before)

    def test_folder_parts_of_a_mask_are_the_real_folders(self):
        self.song("Artist2/Album3/07 - T.mp3")
        self.song("Up/Here/s.mp3", b"T")
        mask = ["--mask", "%1/%3/%7 - %2"]
        values = {"Artist": "Artist2", "Album": "Album3", "Track": "07", "Title": "T"}
        folders = ["--mask", "%P - %D - %2"]
        cases = [  # name, folder run in, command line, keys of the first JSON line
            ("tree of '.' in the artist folder", "Artist2",
             ["tag-from-name", "--dry-run", "--recursive", *mask, "."], {"FileName": "./Album3/07 - T.mp3", **values}),
            ("bare name in the album folder", "Artist2/Album3",
             ["tag-from-name", "--dry-run", *mask, "07 - T.mp3"], {"FileName": "07 - T.mp3", **values}),
            ("a spelling through ..", "Artist2/Album3",
             ["tag-from-name", "--dry-run", *mask, "../Album3/07 - T.mp3"], values),
            ("folder placeholders of a bare name", "Up/Here",
             ["rename", "--dry-run", *folders, "s.mp3"], {"FileName": "s.mp3", "NewName": "Up - Here - T.mp3"}),
            ("folder placeholders of ./", "Up/Here",
             ["rename", "--dry-run", *folders, "./s.mp3"], {"FileName": "./s.mp3", "NewName": "./Up - Here - T.mp3"}),
        ]
        for name, folder, args, expected in cases:
            with self.subTest(name):
                code, out, err = run_in(self.path(folder), *args)
                self.assertEqual(code, 0, err)
                first = json.loads(out.splitlines()[0])
                self.assertEqual({key: first.get(key) for key in expected}, expected)
        code, out, _ = run_in(self.path("Artist2"), "tag-from-name", "--recursive", *mask, ".")
        self.assertEqual((code, out), (0, "./Album3/07 - T.mp3: ok\n"))
        written = info(self.path("Artist2/Album3/07 - T.mp3"))
        self.assertEqual((written["Artist2"], written["Album2"]), ("Artist2", "Album3"))

    def test_number_per_folder_counts_one_folder_however_it_is_spelt(self):
        for name in "zam":
            self.song("A/%s.mp3" % name)
        code, out, _ = run_in(self.path("A"), "number", "--per-folder", "--total", "z.mp3", "../A/a.mp3", "./m.mp3")
        self.assertEqual((code, out), (0, "z.mp3: ok\n../A/a.mp3: ok\n./m.mp3: ok\n"))
        self.assertEqual([info(self.path("A/%s.mp3" % name))["Track2"] for name in "zam"], ["1/3", "2/3", "3/3"])

    def test_output_names_each_file_once_as_it_was_typed(self):
        self.song("A/a.mp3", b"One")
        self.song("A/sub/b.mp3", b"Two")
        cases = [  # name, command line run in A, its standard output
            ("two spellings of one file", ["set", "--v2", "Album2=X", "a.mp3", "./a.mp3"], "a.mp3: ok\n"),
            ("a folder's tree", ["set", "--v2", "Album2=X", "--recursive", "sub/"], "sub/b.mp3: ok\n"),
            ("the tree of '.'", ["remove", "--v2", "--recursive", "."], "./a.mp3: ok\n./sub/b.mp3: ok\n"),
            ("a rename in the folder typed", ["rename", "--mask", "%2", "../A/sub/b.mp3"],
             "../A/sub/b.mp3 -> ../A/sub/Two.mp3\n"),
        ]
        for name, args, expected in cases:
            with self.subTest(name):
                self.assertEqual(run_in(self.path("A"), *args), (0, expected, ""))
        code, out, err = run_in(self.path("A"), "info", "./a.mp3", "sub/../gone.mp3")
        self.assertEqual(code, 1)
        self.assertEqual([json.loads(line)["FileName"] for line in out.splitlines()], ["./a.mp3", "sub/../gone.mp3"])
        code, out, err = run_in(self.path("A"), "set", "--v2", "Album2=X", "./gone.mp3")
        self.assertEqual(code, 1)
        self.assertIn("./gone.mp3: ", out + err)

    def test_a_lone_dash_reads_the_files_from_standard_input(self):
        self.song("A/a.mp3")
        self.song("A/b\nc.mp3")  # only a NUL-separated list can name it
        cases = [  # name, options, standard input, the files named
            ("lines", [], b"a.mp3\n\n./a.mp3\n", ["a.mp3"]),
            ("a last line without its end", [], b"../A/a.mp3", ["../A/a.mp3"]),
            ("NUL-separated", ["-0"], b"b\nc.mp3\0a.mp3\0", ["b\nc.mp3", "a.mp3"]),
            ("nothing", [], b"", []),
        ]
        for name, options, given, files in cases:
            with self.subTest(name):
                code, out, err = run_in(self.path("A"), "info", *options, "-", given=given)
                self.assertEqual((code, err), (0, ""))
                self.assertEqual([json.loads(line)["FileName"] for line in out.splitlines()], files)
        self.assertEqual(run_in(self.path("A"), "set", "--v2", "Album2=X", "-", given=b"a.mp3\n"),
                         (0, "a.mp3: ok\n", ""))
        self.assertEqual(info(self.path("A/a.mp3"))["Album2"], "X")
        # Beside other operands, "-" is a file's name.
        code, out, _ = run_in(self.path("A"), "info", "-", "a.mp3", given=b"a.mp3\n")
        self.assertEqual(code, 1)
        self.assertEqual([json.loads(line)["FileName"] for line in out.splitlines()], ["-", "a.mp3"])


if __name__ == "__main__":
    cli.CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
