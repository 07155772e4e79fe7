"""A varnel-cli command that would leave every value as it was writes nothing:
the file keeps its bytes and its modification time, and no other file appears."""

import os
import shutil
import struct
import sys
import tempfile
import unittest

import cli_commands_test as cli

AUDIO = cli.FRAME * 12
PAST = 1_000_000_000  # a modification time no write could keep by chance


def tag(version, frames, padding=0):
    """A tag of (ID, content) frames, 2.3 or 2.4 (frames under 128 bytes, whose sizes read alike in both)."""
    body = b"".join(fid.encode() + struct.pack(">IH", len(content), 0) + content for fid, content in frames)
    body += bytes(padding)
    size = len(body)
    return (b"ID3" + bytes([version, 0, 0]) + bytes([(size >> 21) & 127, (size >> 14) & 127, (size >> 7) & 127,
                                                     size & 127]) + body)


def v1(title=b"", track=None):
    block = bytearray(cli.id3v1(title))
    if track is not None:
        block[125:127] = bytes([0, track])
    return bytes(block)


COVER = b"\0image/png\0\x03\0" + cli.png(2, 2)
# What the cases start from.
FILES = {
    "padded 2.3": tag(3, [("TIT2", b"\0Song"), ("TPE1", b"\0Singer"), ("TRCK", b"\0" + b"1")], padding=200) + AUDIO,
    "2.4": tag(4, [("TIT2", b"\3" + "歌".encode()), ("TRCK", b"\0" + b"1/1")], padding=20) + AUDIO,
    "ID3v1 only": AUDIO + v1(b"Song", track=1),
    "no tags": AUDIO,
    "front cover": tag(3, [("TIT2", b"\0Song"), ("APIC", COVER)], padding=30) + AUDIO,
    "both tags": tag(3, [("TIT2", b"\0Song"), ("TRCK", b"\0" + b"1")], padding=50) + AUDIO + v1(b"Song", track=1),
}

# (name, command line before the file, file it starts from, the file's name)
CASES = [
    ("set the same ID3v2 title", ["set", "--v2", "Title2=Song"], "padded 2.3", "a.mp3"),
    ("set the same values of a 2.4 tag", ["set", "--v2", "Title2=歌", "--v2", "Track2=1/1"], "2.4", "a.mp3"),
    ("set the same ID3v1 title", ["set", "--v1", "Title=Song"], "ID3v1 only", "a.mp3"),
    ("set both tags the same", ["set", "--v1", "Title=Song", "--v2", "Title2=Song"], "both tags", "a.mp3"),
    ("clear an ID3v2 value that is not there", ["set", "--v2", "Comment2="], "ID3v1 only", "a.mp3"),
    ("clear an ID3v1 value that is not there", ["set", "--v1", "Title="], "no tags", "a.mp3"),
    ("remove an ID3v1 tag that is not there", ["remove", "--v1"], "padded 2.3", "a.mp3"),
    ("remove an ID3v2 tag that is not there", ["remove", "--v2"], "ID3v1 only", "a.mp3"),
    ("cover remove without a tag", ["cover", "remove"], "no tags", "a.mp3"),
    ("cover remove from a 2.4 tag without pictures", ["cover", "remove"], "2.4", "a.mp3"),
    ("cover remove from an ID3v1-only file", ["cover", "remove"], "ID3v1 only", "a.mp3"),
    ("cover remove of a type not there", ["cover", "remove", "--type", "4"], "front cover", "a.mp3"),
    ("fix-text with nothing to repair", ["fix-text"], "both tags", "a.mp3"),
    ("convert-chinese with nothing to convert", ["convert-chinese", "--to", "simplified"], "2.4", "a.mp3"),
    ("number with the same number", ["number"], "both tags", "a.mp3"),
    ("number with the same number and total", ["number", "--total"], "2.4", "a.mp3"),
    ("tag-from-name giving the same title", ["tag-from-name", "--mask", "%2", "--v1", "--v2"], "both tags",
     "Song.mp3"),
]


class UnchangedTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnel-cli-")
        self.addCleanup(shutil.rmtree, self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_a_command_that_changes_no_value_leaves_the_file_as_it_was(self):
        for name, args, start, file_name in CASES:
            with self.subTest(name):
                path = self.path(file_name)
                with open(path, "wb") as f:
                    f.write(FILES[start])
                os.utime(path, (PAST, PAST))
                code, out, err = cli.run(*args, path)
                self.assertEqual((code, err), (0, ""), out)
                self.assertEqual(cli.read(path), FILES[start])
                self.assertEqual(os.stat(path).st_mtime, PAST)
                self.assertEqual(os.listdir(self.dir), [file_name])
                os.unlink(path)

    def test_a_read_only_file_with_nothing_to_change_is_no_failure(self):
        path = self.path("a.mp3")
        with open(path, "wb") as f:
            f.write(FILES["2.4"])
        os.chmod(path, 0o444)
        self.assertEqual(cli.run("cover", "remove", path), (0, path + ": ok\n", ""))
        self.assertEqual(cli.read(path), FILES["2.4"])


if __name__ == "__main__":
    cli.CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
