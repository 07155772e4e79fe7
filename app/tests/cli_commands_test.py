"""varnel-cli set, remove, rename and m3u, run as a user runs them."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CLI = None
FRAME = b"\xff\xfb\x90\x64" + bytes(417 - 4)


def id3v1(title=b"", artist=b"", genre=255):
    def field(value, width):
        return value[:width].ljust(width, b"\0")
    return (b"TAG" + field(title, 30) + field(artist, 30) + field(b"", 30) + field(b"", 4)
            + field(b"", 30) + bytes([genre]))


def write_mp3(path, title=b"", artist=b"", frames=12, v1=True):
    with open(path, "wb") as f:
        f.write(FRAME * frames + (id3v1(title, artist) if v1 else b""))


def run(*args):
    proc = subprocess.run([CLI, *args], capture_output=True)
    return proc.returncode, proc.stdout.decode("utf-8"), proc.stderr.decode("utf-8")


def read(path):
    with open(path, "rb") as f:
        return f.read()


class CliTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnel-cli-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_set_reports_each_file_and_fails_when_one_fails(self):
        a, missing, b = self.path("a.mp3"), self.path("missing.mp3"), self.path("b.mp3")
        write_mp3(a, b"Old", b"Singer")
        write_mp3(b, v1=False)
        code, out, _ = run("set", "--v1", "Title=新歌", "--v2", "Track2=5", a, missing, b)
        self.assertEqual(code, 1)
        lines = out.splitlines()
        self.assertEqual(lines[0], a + ": ok")
        self.assertTrue(lines[1].startswith(missing + ": ") and lines[1] != missing + ": ok", lines[1])
        self.assertEqual(lines[2], b + ": ok")
        data = read(a)
        self.assertEqual(data[-128:-125], b"TAG")
        self.assertEqual(data[-125:-95].rstrip(b"\0"), "新歌".encode("gb2312"))
        self.assertEqual(data[-95:-65].rstrip(b"\0"), b"Singer")  # not named: kept
        self.assertEqual(data[:3], b"ID3")
        self.assertEqual(read(b)[-128:-125], b"TAG")

    def test_set_leaves_a_tag_named_by_no_option_alone(self):
        a = self.path("a.mp3")
        write_mp3(a, b"Title")
        code, out, _ = run("set", "--v2", "Title2=x", a)
        self.assertEqual((code, out), (0, a + ": ok\n"))
        self.assertEqual(read(a)[-128:], id3v1(b"Title"))

    def test_wrong_names_and_options_exit_2_before_touching_files(self):
        a = self.path("a.mp3")
        write_mp3(a, b"Title")
        before = read(a)
        for args in (["set", "--v1", "Title2=x", a], ["set", "--v2", "Title=x", a],
                     ["set", "--v1", "Title", a], ["set", "--v3", "Title=x", a], ["set", a],
                     ["remove", a], ["remove", "--v3", a],
                     ["rename", a], ["rename", "--mask", "%1", "--track-format", "XXXX", a],
                     ["m3u", "export"], ["m3u", "sort", a]):
            code, _, err = run(*args)
            self.assertEqual(code, 2, args)
            self.assertTrue(err, args)
        self.assertEqual(read(a), before)

    def test_remove(self):
        a = self.path("a.mp3")
        write_mp3(a, b"Title")
        self.assertEqual(run("set", "--v2", "Title2=x", a)[0], 0)
        code, out, _ = run("remove", "--v1", "--v2", a)
        self.assertEqual((code, out), (0, a + ": ok\n"))
        self.assertEqual(read(a), FRAME * 12)

    def test_rename_numbers_collisions_and_refuses_unsafe_names(self):
        one, two, three = self.path("1.mp3"), self.path("2.mp3"), self.path("3.mp3")
        write_mp3(one, b"B", b"A")
        write_mp3(two, b"B", b"A")
        write_mp3(three, b"x/y", b"A")
        code, out, _ = run("rename", "--mask", "%1 - %2", "--track-format", "XX", one, two)
        self.assertEqual(code, 0)
        self.assertEqual(out, f"{one} -> {self.path('A - B.mp3')}\n{two} -> {self.path('A - B(1).mp3')}\n")
        code, out, _ = run("rename", "--mask", "%2", "--replace", "/", three)
        self.assertEqual(code, 1)
        self.assertTrue(out.startswith(three + ": "), out)
        self.assertTrue(os.path.exists(three))
        code, out, _ = run("rename", "--mask", "%2", three)
        self.assertEqual((code, out), (0, f"{three} -> {self.path('xy.mp3')}\n"))

    def test_m3u_export_then_import(self):
        files = [self.path(n) for n in ("b.mp3", "a 歌.mp3")]
        write_mp3(files[0], b"Song", b"Singer")
        write_mp3(files[1], v1=False)
        out_list = self.path("list.m3u")
        code, _, err = run("m3u", "export", out_list, *files, self.path("gone.mp3"))
        self.assertEqual(code, 1)
        self.assertIn("gone.mp3", err)
        text = read(out_list).decode("utf-8")
        self.assertTrue(text.startswith("#EXTM3U\r\n#EXTINF:"), text)
        self.assertIn(",Singer - Song\r\n" + files[0] + "\r\n", text)
        self.assertTrue(text.endswith(",a 歌.mp3\r\n" + files[1] + "\r\n"), text)
        code, out, _ = run("m3u", "import", out_list, out_list)
        self.assertEqual((code, out), (0, "".join(f + "\n" for f in files)))


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main(verbosity=1)
