"""varnel-cli cover: damaged images refused, export named to fit the picture, a library's covers into a folder."""

import os
import shutil
import sys
import tempfile
import unittest

import cli_commands_test as cli
from cli_commands_test import id3v2, jpeg, png, read, run, write_mp3


def apic(mime, image):
    return ("APIC", b"\0" + mime + b"\0\x03\0" + image)


class CoverTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnel-cover-")
        self.addCleanup(shutil.rmtree, self.dir)

    def path(self, *names):
        return os.path.join(self.dir, *names)

    def write(self, name, data):
        path = self.path(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def song(self, name, *pictures):
        path = self.path(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_mp3(path)
        if pictures:
            with open(path, "r+b") as f:
                audio = f.read()
                f.seek(0)
                f.write(id3v2(pictures) + audio)
        return path

    def test_damaged_images_are_refused_and_the_song_left_as_it_was(self):
        whole_jpeg, whole_png = jpeg(300, 200, bytes(range(256)) * 3), png(64, 48)
        changed = bytearray(whole_png)
        changed[whole_png.index(b"IDAT") + 6] ^= 1
        jpeg_cut = "the JPEG image is cut short (it ends before its end marker)"
        png_cut = "the PNG image is cut short (it ends before its end chunk)"
        cases = [
            ("jpeg cut in half", whole_jpeg[:len(whole_jpeg) // 2], jpeg_cut),
            ("jpeg without its end marker", whole_jpeg[:-2], jpeg_cut),
            ("jpeg of no size", jpeg(0, 0), "the JPEG image has no frame header with a width and height"),
            ("png cut in half", whole_png[:len(whole_png) // 2], png_cut),
            ("png without its end chunk", whole_png[:-12], png_cut),
            ("png with a changed byte", bytes(changed),
             "the PNG image is damaged (the CRC of its IDAT chunk does not check)"),
        ]
        a = self.song("a.mp3")
        before = read(a)
        for name, data, reason in cases:
            with self.subTest(name):
                image = self.write("image", data)
                code, out, err = run("cover", "set", image, a)
                self.assertEqual((code, out), (1, ""))
                self.assertEqual(err, f"varnel-cli cover: {image}: {reason}\n")
                self.assertEqual(read(a), before)
        for name, data in (("whole jpeg", whole_jpeg), ("whole png with bytes after its end", whole_png + b"\0" * 9)):
            with self.subTest(name):
                self.assertEqual(run("cover", "set", self.write("image", data), a), (0, f"{a}: ok\n", ""))

    def test_export_is_named_to_fit_the_picture(self):
        front, back = jpeg(30, 20), png(8, 8)
        a, b = self.song("a.mp3", apic(b"image/jpeg", front)), self.song("b.mp3", apic(b"image/png", back))
        cases = [
            ("jpeg without an extension", a, "cover", "cover.jpg", front),
            ("png without an extension", b, "cover", "cover.png", back),
            ("an extension in capitals", a, "front.JPEG", "front.JPEG", front),
        ]
        for name, song, out, written, image in cases:
            with self.subTest(name):
                self.assertEqual(run("cover", "export", song, self.path(out)),
                                 (0, f"{song} -> {self.path(written)}\n", ""))
                self.assertEqual(read(self.path(written)), image)
        for song, out, kind in ((a, "x.png", "JPEG"), (b, "x.jpg", "PNG")):
            with self.subTest(out):
                code, _, err = run("cover", "export", song, self.path(out))
                self.assertEqual(code, 2)
                self.assertEqual(err, f"varnel-cli cover: {self.path(out)}: the extension does not fit the picture, "
                                      f"a {kind} image\n")
                self.assertFalse(os.path.exists(self.path(out)))

    def test_export_to_a_folder_takes_a_librarys_covers_in_one_run(self):
        red, blue = jpeg(10, 10, b"red"), png(20, 20)
        songs = [self.song("lib/A/01.mp3", apic(b"image/jpeg", red)),
                 self.song("lib/B/01.mp3", apic(b"image/png", blue)),
                 self.song("lib/C/01.mp3", apic(b"image/jpeg", jpeg(5, 5, b"green"))),
                 self.song("lib/C/none.mp3")]
        os.mkdir(self.path("covers"))
        covers = self.path("covers")
        expected = [os.path.join(covers, name) for name in ("01.jpg", "01.png", "01(1).jpg")]
        code, out, err = run("cover", "export", "--to", covers, "--recursive", self.path("lib"))
        self.assertEqual(code, 1)
        self.assertEqual([line for line in out.splitlines() if " -> " in line],
                         [f"{s} -> {c}" for s, c in zip(songs, expected)])
        self.assertIn(f"{songs[3]}: the file holds no picture\n", out + err)
        self.assertEqual([read(c) for c in expected], [red, blue, jpeg(5, 5, b"green")])
        self.assertEqual(sorted(os.listdir(covers)), ["01(1).jpg", "01.jpg", "01.png"])
        # Again: every cover is found where it was put, and nothing is written.
        stamps = [os.stat(c).st_mtime_ns for c in expected]
        self.assertEqual(run("cover", "export", "--to", covers, *songs[:3]),
                         (0, "".join(f"{s} -> {c}\n" for s, c in zip(songs, expected)), ""))
        self.assertEqual([os.stat(c).st_mtime_ns for c in expected], stamps)
        # Paths typed relative to the folder the command runs in are shown so.
        self.assertEqual(run("cover", "export", "--to", "covers", "lib/A/01.mp3", cwd=self.dir),
                         (0, "lib/A/01.mp3 -> covers/01.jpg\n", ""))

        self.assertEqual(run("cover", "export", "--to", songs[0], songs[1]),
                         (2, "", f"varnel-cli cover: {songs[0]}: not a folder\n"))
        code, _, err = run("cover", "export", "--to", covers, "--force", songs[0])
        self.assertEqual(code, 2)
        self.assertIn("wrong option '--force'", err)
        usage = run("cover", "--help")[1]
        self.assertIn("cover export [--force] [--] FILE OUT\n", usage)
        self.assertIn("cover export --to FOLDER [--recursive] [-0] [--] FILE...\n", usage)


if __name__ == "__main__":
    cli.CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
