"""varnel-cli tag-from-name and number at their edges: long names, values ID3v1 cannot hold, numbers past a byte."""

import json
import os
import sys
import unittest

import cli_commands_test as cli


def with_track(block, track):
    """An ID3v1 block made ID3v1.1: a zero byte, then the track, after 28 comment bytes."""
    return block[:125] + bytes([0, track]) + block[127:]


class TagNameTest(unittest.TestCase):
    # The set-up of cli_commands_test's tests, without those tests.
    setUp, tearDown, path = cli.CliTest.setUp, cli.CliTest.tearDown, cli.CliTest.path

    def test_values_id3v1_cannot_hold_are_named_as_set_names_them(self):
        # "七里香" is in Big5; "周杰伦" is not whole: 伦 is a simplified character.
        folder = self.path("names")
        os.mkdir(folder)
        named, edited = os.path.join(folder, "周杰伦 - 七里香.mp3"), self.path("edited.mp3")
        cli.write_mp3(named)
        cli.write_mp3(edited)
        mask = ["tag-from-name", "--mask", "%1 - %2", "--v1"]
        told = (0, named + ": ok\n", named + ': ID3v1 value cut or with characters lost ("?")\n')
        self.assertEqual(cli.run("--legacy-encoding", "big5", *mask, named), told)
        code, out, err = cli.run("--legacy-encoding", "big5", "set", "--v1", "Artist=周杰伦", "--v1", "Title=七里香",
                                 edited)
        self.assertEqual((code, out.replace(edited, named), err.replace(edited, named)), told)
        self.assertEqual(cli.read(named)[-128:], cli.read(edited)[-128:])
        # A value that fits is passed without a word.
        fits = os.path.join(folder, "周杰倫 - 七里香.mp3")
        cli.write_mp3(fits)
        self.assertEqual(cli.run("--legacy-encoding", "big5", *mask, fits), (0, fits + ": ok\n", ""))

    def test_a_long_name_that_does_not_match_is_told_at_once(self):
        name = self.path(("ab " * 90)[:251] + ".mp3")
        cli.write_mp3(name)
        before = cli.read(name)
        for mask in ("%1 %2 %3 %4 %5 %6 -", "%1 %2 %3 %4 %5 %6 %7 %X %X %X -"):
            with self.subTest(mask):
                code, _, err = cli.run("tag-from-name", "--mask", mask, name)
                self.assertEqual(err, name + ": the file name does not match the mask, tags left alone\n")
                self.assertEqual(code, 1)
        self.assertEqual(cli.read(name), before)
        # A mask that repeats placeholders and would take long says so.
        costly = self.path(("a b " * 62) + "c.mp3")
        cli.write_mp3(costly)
        code, out, _ = cli.run("tag-from-name", "--dry-run", "--mask", "%1 %1 %2 %2 %3 %3 %4 %4 %5 %5", costly)
        self.assertEqual(code, 1)
        line = json.loads(out)
        self.assertEqual((line["match"], line["error"].startswith("the mask repeats placeholders")), (False, True))

    def test_number_starts_at_1_and_clears_a_track_byte_it_cannot_hold(self):
        song = self.path("a.mp3")
        with open(song, "wb") as f:
            f.write(cli.FRAME * 12 + with_track(cli.id3v1(b"T"), 7))
        before = cli.read(song)
        for start in ("0", "-1", "x", "10000"):
            with self.subTest(start):
                code, out, err = cli.run("number", "--start", start, song)
                self.assertEqual((code, out), (2, ""))
                self.assertIn("--start takes a whole number from 1 to 9999", err)
        self.assertEqual(cli.read(song), before)
        self.assertEqual(cli.run("number", "--start", "256", song)[:2], (0, song + ": ok\n"))
        self.assertEqual(json.loads(cli.run("info", song)[1])["Track2"], "256")
        self.assertEqual(cli.read(song)[-128:], cli.id3v1(b"T"))
        self.assertEqual(cli.run("number", "--start", "255", song)[0], 0)
        self.assertEqual(cli.read(song)[-128:], with_track(cli.id3v1(b"T"), 255))


if __name__ == "__main__":
    cli.CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
