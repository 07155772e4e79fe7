"""varnel-cli fix-text and convert-chinese over real files: every command over
files takes --recursive, a repair is finished in one run, and text that reads
right is never "repaired"."""

import json
import os
import re
import shutil
import sys
import tempfile
import unittest

import cli_commands_test as cli


def forms(command):
    """The synopsis forms of a command's help, each joined into one line."""
    usage = cli.run(command, "--help")[1]
    lines, found = usage.split("\n"), []
    for line in lines:
        if line.startswith("Usage: ") or re.match(r"^ {7}varnel-cli ", line):
            found.append(line.strip())
        elif found and line.startswith(" " * 8) and not line.strip().startswith("varnel-cli"):
            found[-1] += " " + line.strip()
        elif found and not line.startswith(" "):
            break
    return found


def latin1_frame(fid, raw):
    return (fid, b"\0" + raw)


def fix_text(*args):
    code, out, err = cli.run("fix-text", "--dry-run", *args)
    return code, [json.loads(line) for line in out.splitlines()], err


class TextToolsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnel-cli-")
        self.addCleanup(shutil.rmtree, self.dir)
        # Rename journals go to a folder of the test, never to the real home.
        os.environ["XDG_STATE_HOME"] = self.path("state")

    def path(self, name):
        return os.path.join(self.dir, name)

    def mp3(self, name, frames=(), v1=None):
        path = self.path(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write((cli.id3v2(list(frames)) if frames else b"") + cli.FRAME * 8 + (cli.id3v1(*v1) if v1 else b""))
        return path

    def test_every_command_over_files_takes_recursive(self):
        names = re.search(r"^Commands: (.*?);", cli.run("--help")[1], re.M).group(1).split(", ")
        self.assertIn("fix-text", names)
        for command in names:
            for form in forms(command):
                with self.subTest(form):
                    if "FILE..." in form:
                        self.assertIn("[--recursive]", form)

    def test_fix_text_and_convert_chinese_walk_a_folder(self):
        self.mp3("album/cd1/a.mp3", [latin1_frame("TIT2", "周杰伦".encode("gbk"))])
        self.mp3("album/b.mp3", [("TIT2", cli.utf16("電影"))])
        code, changes, _ = fix_text("--recursive", self.path("album"))
        self.assertEqual((code, [c["new"] for c in changes]), (0, ["周杰伦"]))
        code, out, _ = cli.run("convert-chinese", "--to", "simplified", "--dry-run", "--recursive", self.path("album"))
        self.assertEqual((code, [json.loads(line)["new"] for line in out.splitlines()]), (0, ["电影"]))
        code, out, _ = cli.run("fix-text", "--recursive", self.path("album"))
        self.assertEqual(code, 0, out)
        self.assertEqual(fix_text("--recursive", self.path("album"))[1], [])
        code, _, err = fix_text("--recursive", self.path("gone"))
        self.assertEqual(code, 1)
        self.assertIn("gone", err)

    def test_text_converted_wrongly_twice_is_repaired_in_one_run(self):
        twice = "周杰伦".encode("utf-8").decode("latin1").encode("utf-8").decode("latin1")
        path = self.mp3("a.mp3", [("TIT2", cli.utf16(twice))])
        code, changes, _ = fix_text(path)
        self.assertEqual((code, [c["new"] for c in changes]), (0, ["周杰伦"]))
        self.assertEqual(cli.run("fix-text", path)[0], 0)
        self.assertEqual(fix_text(path)[1], [])

    def test_western_text_that_reads_right_is_left_alone(self):
        names = ["Mötley Crüe", "naïve", "Björk", "Beyoncé", "Sigur Rós", "Don’t Stop", "Tiësto", "Motörhead",
                 "Ça plane pour moi", "Señorita", "Café del Mar", "Hüsker Dü"]
        frames = [latin1_frame(fid, name.encode("cp1252")) for fid, name in
                  zip(["TIT2", "TPE1", "TALB", "TCOM", "TEXT", "TPE2", "TPE3", "TPE4", "TOPE", "TOLY", "TIT1", "TIT3"],
                      names)]
        path = self.mp3("a.mp3", frames, (names[0].encode("cp1252"), names[3].encode("cp1252")))
        before = cli.read(path)
        # Read in its own code page, every field is right: nothing to do.
        code, out, _ = cli.run("--legacy-encoding", "cp1252", "fix-text", "--dry-run", path)
        self.assertEqual(code, 0)
        self.assertEqual([c["new"] for c in map(json.loads, out.splitlines()) if c["new"] != c["old"]], [])
        # Under the default setting they are shown wrong; fix-text gives each its
        # Western reading, never Han characters, and a second run finds nothing.
        code, changes, _ = fix_text(path)
        got = {c["field"]: c["new"] for c in changes}
        self.assertTrue(set(got.values()) <= set(names), got)
        self.assertEqual(cli.read(path), before)
        cli.run("fix-text", path)
        self.assertEqual(fix_text(path)[1], [])

    def test_names_that_are_not_utf8_are_renamed_through_the_plan_and_undone(self):
        folder = os.fsencode(self.path("names"))
        os.makedirs(folder)
        names = {"周杰伦 - 七里香".encode("gbk"): "周杰伦 - 七里香", "Beyoncé".encode("cp1252"): "Beyoncé",
                 b"\xff\xfe": None, b"ok": None}
        for raw in names:
            with open(folder + b"/" + raw + b".mp3", "wb") as f:
                f.write(cli.FRAME * 8)
        code, out, _ = cli.run("fix-text", "--names", "--dry-run", "--recursive", os.fsdecode(folder))
        plan = {line["NewName"]: line["status"] for line in map(json.loads, out.splitlines())}
        self.assertEqual(code, 1)  # the name no code page reads is refused
        self.assertEqual(sorted(plan.values()), ["refused", "rename", "rename"])
        self.assertEqual(sorted(os.listdir(folder)), sorted(raw + b".mp3" for raw in names))
        cli.run("fix-text", "--names", "--recursive", os.fsdecode(folder))
        self.assertEqual(sorted(os.listdir(folder)),
                         sorted((new.encode() if new else raw) + b".mp3" for raw, new in names.items()))
        self.assertEqual(cli.run("rename", "--undo")[0], 0)
        self.assertEqual(sorted(os.listdir(folder)), sorted(raw + b".mp3" for raw in names))


if __name__ == "__main__":
    cli.CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
