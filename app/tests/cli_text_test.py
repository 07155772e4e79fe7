"""varnel-cli fix-text and convert-chinese over real files: every command over
files takes --recursive."""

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


if __name__ == "__main__":
    cli.CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
