"""varnel-cli info, set, remove, rename, m3u, cover, fix-text and convert-chinese, run as a user runs them."""

import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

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


def id3v2(frames):
    """A 2.3 tag of (ID, content) frames."""
    body = b"".join(fid.encode() + struct.pack(">IH", len(content), 0) + content for fid, content in frames)
    size = len(body)
    return b"ID3\3\0\0" + bytes([(size >> 21) & 127, (size >> 14) & 127, (size >> 7) & 127, size & 127]) + body


def utf16(text):
    return b"\1" + text.encode("utf-16")  # with its byte-order mark


def png(width, height):
    """A whole PNG: its header chunk, a data chunk, its end chunk, each with its CRC."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", b"\xff\x00" * 8) + chunk(b"IEND", b"")


def jpeg(width, height, data=b"\xff" * 8):
    """A whole JPEG: APP0, a frame header, one scan of `data` (its FF bytes coded as FF 00), EOI."""
    app0 = b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0"
    sof = b"\x08" + struct.pack(">HH", height, width) + b"\x01\x01\x11\0"
    sos = b"\x01\x01\0\0\x3f\0"
    return (b"\xff\xd8\xff\xe0" + struct.pack(">H", len(app0) + 2) + app0
            + b"\xff\xc0" + struct.pack(">H", len(sof) + 2) + sof
            + b"\xff\xda" + struct.pack(">H", len(sos) + 2) + sos + data.replace(b"\xff", b"\xff\x00") + b"\xff\xd9")


def run(*args, cwd=None):
    proc = subprocess.run([CLI, *args], capture_output=True, cwd=cwd)
    return proc.returncode, proc.stdout.decode("utf-8"), proc.stderr.decode("utf-8")


def run_env(env, *args):
    proc = subprocess.run([CLI, *args], capture_output=True, env={**os.environ, **env})
    return proc.returncode, proc.stdout.decode("utf-8"), proc.stderr.decode("utf-8")


def run_bytes(*args):
    proc = subprocess.run([CLI, *args], capture_output=True)
    return proc.returncode, proc.stdout, proc.stderr


def read(path):
    with open(path, "rb") as f:
        return f.read()


class CliTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnel-cli-")
        # Rename journals go to a folder of the test, never to the real home.
        self.state = tempfile.mkdtemp(prefix="varnel-state-")
        self.addCleanup(shutil.rmtree, self.state)
        os.environ["XDG_STATE_HOME"] = self.state

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_info_prints_one_json_line_per_file_in_order(self):
        a, dashed, bad = self.path("a.mp3"), "-dash.mp3", self.path("bad.mp3")
        write_mp3(a, b"Song", b"Singer")
        write_mp3(self.path(dashed))
        with open(bad, "wb") as f:
            f.write(b"not audio")
        code, out, _ = run("info", "--", a, dashed, bad, self.path("gone.mp3"), cwd=self.dir)
        self.assertEqual(code, 1)
        lines = [json.loads(line) for line in out.splitlines()]
        self.assertEqual([line["FileName"] for line in lines], [a, dashed, bad, self.path("gone.mp3")])
        self.assertEqual((lines[0]["Title"], lines[0]["Artist"], lines[0]["Frames"]), ("Song", "Singer", 12))
        self.assertEqual((lines[0]["HasID3v1"], lines[0]["HasID3v2"]), (True, False))
        self.assertTrue(lines[2]["error"] and lines[3]["error"] and "Title" not in lines[2])
        self.assertEqual(run("info", a)[0], 0)

    def test_every_command_reads_its_command_line_alike(self):
        write_mp3(self.path("-x.mp3"))
        cases = {
            "info": ([], "no file named"),
            "set": (["--v2", "Title2=New"], "needs at least one --v1 or --v2 option and one FILE"),
            "remove": (["--v1"], "needs --v1 and/or --v2 and at least one FILE"),
            "m3u": (["export", "out.m3u"], "export needs OUT"),
            "fix-text": ([], "needs at least one FILE"),
            "convert-chinese": (["--to", "simplified"], "needs --to and at least one FILE"),
            "rename": (["--mask", "%2"], "needs --mask MASK and at least one FILE"),
        }
        for command, (options, needs) in cases.items():
            with self.subTest(command):
                usage = run(command, "--help")[1]
                self.assertTrue(usage.startswith("Usage: varnel-cli " + command + " "), usage)
                wrong = [options[0]] if command == "m3u" else []
                code, out, err = run(command, *wrong, "-z", cwd=self.dir)
                self.assertEqual((code, out), (2, ""))
                self.assertEqual(err, f"varnel-cli {command}: wrong option '-z'\n" + usage)
                code, _, err = run(command, *options[:-1] if command == "m3u" else options, cwd=self.dir)
                self.assertEqual((code, err), (2, f"varnel-cli {command}: {needs}\n" + usage))
                # "--" ends the options: a file may start with "-".
                code, out, err = run(command, *options, "--", "-x.mp3", cwd=self.dir)
                self.assertEqual((code, err), (0, ""), out)
        self.assertTrue(os.path.exists(self.path("New.mp3")))
        whole = run("--help")[1]
        for command in cases:
            self.assertIn("\n\n" + run(command, "--help")[1], whole)

    def test_set_reports_each_file_and_fails_when_one_fails(self):
        a, missing, b = self.path("a.mp3"), self.path("missing.mp3"), self.path("b.mp3")
        write_mp3(a, b"Old", b"Singer")
        write_mp3(b, v1=False)
        code, out, err = run("set", "--v1", "Title=新歌", "--v2", "Track2=5", a, missing, b)
        self.assertEqual((code, out), (1, f"{a}: ok\n{b}: ok\n"))
        self.assertTrue(err.startswith(missing + ": ") and err.count("\n") == 1, err)
        data = read(a)
        self.assertEqual(data[-128:-125], b"TAG")
        self.assertEqual(data[-125:-95].rstrip(b"\0"), "新歌".encode("gb2312"))
        self.assertEqual(data[-95:-65].rstrip(b"\0"), b"Singer")  # not named: kept
        self.assertEqual(data[:3], b"ID3")
        self.assertEqual(read(b)[-128:-125], b"TAG")

    def interrupted(self, *args, count=1500, stop=signal.SIGINT, ignored=()):
        """Runs the command over `count` new files, started with the signals
        `ignored` ignored, and sends `stop` (Ctrl+C) once the handlers are in
        place; returns the files, their bytes before, the exit status and the
        lines of standard output and error."""
        files = [self.path("f%04d.mp3" % i) for i in range(count)]
        for i, f in enumerate(files):
            write_mp3(f, b"T%d" % i, b"A")
        before = {f: read(f) for f in files}
        proc = subprocess.Popen([CLI, *args, *files], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                preexec_fn=lambda: [signal.signal(s, signal.SIG_IGN) for s in ignored])
        # A signal is caught once its bit (signal - 1) of SigCgt is set.
        bits = (1 << (signal.SIGINT - 1)) | (0 if stop in ignored else 1 << (stop - 1))
        while proc.poll() is None:
            with open("/proc/%d/status" % proc.pid) as status:
                caught = [line for line in status if line.startswith("SigCgt:")]
            if caught and (int(caught[0].split()[1], 16) & bits) == bits:
                break
        proc.send_signal(stop)
        out, err = proc.communicate()
        return files, before, proc.returncode, out.decode("utf-8").splitlines(), err.decode("utf-8").splitlines()

    def test_ctrl_c_stops_after_the_file_in_hand(self):
        for command in (["set", "--v1", "Title=Stopped"], ["rename", "--mask", "%2 renamed"]):
            with self.subTest(command[0]):
                files, before, code, lines, errors = self.interrupted(*command)
                self.assertEqual(code, 130, errors[-3:])
                # The walk goes in order: the files done come first, on
                # standard output; those not reached and the count are errors.
                done = len(lines)
                left = files[done:]
                self.assertTrue(left)
                self.assertEqual(errors, [f + ": not handled (interrupted)" for f in left]
                                 + ["cancelled after %d files, these %d files were not handled" % (done, len(left))])
                for f in left:
                    self.assertEqual(read(f), before[f])
                for f, line in zip(files[:done], lines):
                    if command[0] == "set":
                        self.assertEqual(line, f + ": ok")
                        self.assertEqual(read(f)[-125:-95].rstrip(b"\0"), b"Stopped")
                    else:
                        new = line.split(" -> ")[1]
                        self.assertEqual(read(new), before[f])
                self.assertEqual(len(os.listdir(self.dir)), len(files))
                shutil.rmtree(self.dir)
                os.mkdir(self.dir)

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
        self.assertEqual(run("rename", "--mask", "%2", "--replace", "/", three),
                         (1, "", three + ': the new name holds a path separator or a control character, not renamed: "x/y"\n'))
        self.assertTrue(os.path.exists(three))
        code, out, _ = run("rename", "--mask", "%2", three)
        self.assertEqual((code, out), (0, f"{three} -> {self.path('xy.mp3')}\n"))

    def test_rename_dry_run_prints_the_plan_and_renames_nothing(self):
        x, y, empty, same = (self.path(n) for n in ("X.mp3", "Y.mp3", "e.mp3", "Same.mp3"))
        write_mp3(x, b"Y")
        write_mp3(y, b"X")
        write_mp3(empty)
        write_mp3(same, b"Same")
        code, out, _ = run("rename", "--dry-run", "--mask", "%2", x, y, empty, same, self.path("gone.mp3"))
        self.assertEqual(code, 1)
        plan = [json.loads(line) for line in out.splitlines()]
        self.assertEqual([(p["FileName"], p["NewName"], p["status"]) for p in plan],
                         [(x, self.path("Y(1).mp3"), "numbered"), (y, x, "rename"), (empty, empty, "refused"),
                          (same, same, "unchanged"), (self.path("gone.mp3"), self.path("gone.mp3"), "refused")])
        self.assertEqual(plan[2]["reason"], "the tags are empty, not renamed")
        self.assertTrue(plan[4]["reason"])
        self.assertNotIn("reason", plan[0])
        self.assertEqual(sorted(os.listdir(self.dir)), ["Same.mp3", "X.mp3", "Y.mp3", "e.mp3"])
        self.assertEqual(os.listdir(self.state), [])

    def test_rename_undo_restores_the_last_run_never_replacing_a_file(self):
        # A name with a line break and a byte that is not UTF-8.
        a, b = self.path("a.mp3"), os.fsencode(self.dir) + b"/b\n\xff.mp3"
        write_mp3(a, b"One")
        write_mp3(b, b"Two")
        self.assertEqual(run_bytes("rename", "--mask", "%2", os.fsencode(a), b)[0], 0)
        self.assertEqual(sorted(os.listdir(self.dir)), ["One.mp3", "Two.mp3"])
        journals = os.listdir(os.path.join(self.state, "varnel", "history", "renames"))
        self.assertEqual(len(journals), 1)
        journal = os.path.join(self.state, "varnel", "history", "renames", journals[0])
        with open(journal, encoding="utf-8", errors="surrogateescape") as f:
            lines = [json.loads(line) for line in f]
        self.assertEqual(lines[0]["undone"], False)
        self.assertEqual([os.fsencode(line["old"]) for line in lines[1:]], [os.fsencode(a), b])
        write_mp3(a, b"taken")  # the first file's old name is taken since
        code, out, err = run_bytes("rename", "--undo")
        self.assertEqual(code, 1)
        self.assertIn(b"Two.mp3 -> ", out)
        self.assertTrue(err.endswith(b"One.mp3: the old name is taken by another file, not restored\n"), err)
        self.assertEqual(sorted(os.listdir(os.fsencode(self.dir))), [b"One.mp3", b"a.mp3", os.path.basename(b)])
        self.assertEqual(read(a)[-125:-95].rstrip(b"\0"), b"taken")
        os.remove(a)  # the name freed, the line left open is restored
        self.assertEqual(run_bytes("rename", "--undo")[0], 0)
        self.assertEqual(sorted(os.listdir(os.fsencode(self.dir))), [b"a.mp3", os.path.basename(b)])
        self.assertEqual(run("rename", "--undo"), (0, "there is no rename to undo\n", ""))
        self.assertEqual(run("rename", "--undo", journal)[1], "there is no rename to undo\n")
        self.assertEqual(run("rename", "--undo", self.path("none.jsonl"))[0], 1)

    def test_tag_from_name_dry_run_then_write(self):
        album = self.path("唱游")
        os.mkdir(album)
        good, odd = os.path.join(album, "002 王菲 - 春天海洋.mp3"), os.path.join(album, "odd.mp3")
        write_mp3(good)
        write_mp3(odd)
        before = read(odd)
        code, out, _ = run("tag-from-name", "--dry-run", "--mask", "%3/%7 %1 - %2", good, odd)
        self.assertEqual(code, 0)
        self.assertEqual([json.loads(line) for line in out.splitlines()],
                         [{"FileName": good, "match": True, "Artist": "王菲", "Title": "春天海洋", "Album": "唱游",
                           "Track": "002"}, {"FileName": odd, "match": False}])
        self.assertEqual(run("tag-from-name", "--mask", "%3/%7 %1 - %2", "--v1", "--v2", good, odd),
                         (1, f"{good}: ok\n", f"{odd}: the file name does not match the mask, tags left alone\n"))
        self.assertEqual(read(odd), before)
        info = json.loads(run("info", good)[1])
        self.assertEqual((info["Artist"], info["Artist2"], info["Album2"], info["Track2"]), ("王菲", "王菲", "唱游", "002"))
        code, _, err = run("tag-from-name", "--mask", "%1 - %T", good)
        self.assertEqual(code, 2)
        self.assertIn("cannot give %T", err)

    def test_number_in_the_order_given_with_total_and_per_folder(self):
        os.mkdir(self.path("a"))
        os.mkdir(self.path("b"))
        files = [self.path(n) for n in ("a/2.mp3", "b/1.mp3", "a/1.mp3")]
        for f in files:
            write_mp3(f, b"T")
        self.assertEqual(run("number", "--total", *files)[0], 0)
        self.assertEqual([json.loads(run("info", f)[1])["Track2"] for f in files], ["1/3", "2/3", "3/3"])
        self.assertEqual(run("number", "--per-folder", "--start", "3", *files)[0], 0)
        self.assertEqual([json.loads(run("info", f)[1])["Track2"] for f in files], ["3", "3", "4"])
        # The ID3v1 tag gets the number as its ID3v1.1 track byte, and nothing else.
        self.assertEqual(read(files[0])[-128:], id3v1(b"T")[:126] + b"\x03" + id3v1(b"T")[127:])
        no_v1 = self.path("no-v1.mp3")
        write_mp3(no_v1, v1=False)
        self.assertEqual(run("number", no_v1)[0], 0)
        self.assertEqual(read(no_v1), id3v2([("TRCK", b"\x001")]) + FRAME * 12)
        code, _, err = run("number", "--start", "-1", files[0])
        self.assertEqual(code, 2)
        self.assertIn("--start takes a whole number", err)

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
        # Relative FILE arguments are written as absolute paths.
        self.assertEqual(run("m3u", "export", "rel.m3u", "b.mp3", cwd=self.dir)[0], 0)
        self.assertTrue(read(self.path("rel.m3u")).endswith(b"\r\n" + files[0].encode() + b"\r\n"))

    def test_m3u_export_refuses_to_replace_what_is_not_a_playlist(self):
        song, other = self.path("song.mp3"), self.path("other.mp3")
        write_mp3(song, b"Song")
        write_mp3(other, b"Other")
        disguised = self.path("disguised.m3u")
        write_mp3(disguised)
        notes = self.path("notes.txt")
        with open(notes, "wb") as f:
            f.write(b"/m/a.mp3\n")
        for out_path in (song, disguised, notes):
            before = read(out_path)
            code, _, err = run("m3u", "export", out_path, other)
            self.assertEqual(code, 2, out_path)
            self.assertIn("not a playlist", err)
            self.assertEqual(read(out_path), before)
        # A playlist, a new file and --force are written.
        old_list = self.path("old.M3U8")
        with open(old_list, "wb") as f:
            f.write(b"\xef\xbb\xbf#EXTM3U\r\n/m/a.mp3\r\n")
        for args in (["m3u", "export", old_list, other], ["m3u", "export", self.path("new.txt"), other],
                     ["m3u", "export", "--force", song, other]):
            code, _, err = run(*args)
            self.assertEqual((code, err), (0, ""), args)
        self.assertTrue(read(song).startswith(b"#EXTM3U\r\n#EXTINF:"))
        self.assertIn(other.encode(), read(old_list))

    def test_m3u_import_reads_playlists_of_other_programs(self):
        os.mkdir(self.path("sub"))
        a, b = self.path("a&gt;.mp3"), self.path("sub/b.mp3")
        write_mp3(a)
        write_mp3(b)
        with open(self.path("sub/list.m3u8"), "wb") as f:
            f.write(b"\xef\xbb\xbf../a&gt;.mp3\r\n#EXTINF:1,b\r\nb.mp3\r\nmissing.mp3\r\n")
        with open(self.path("empty.m3u"), "wb") as f:
            f.write(b"#EXTM3U\r\n")
        code, out, err = run("m3u", "import", self.path("sub/list.m3u8"), self.path("empty.m3u"))
        self.assertEqual(code, 1)
        self.assertEqual(out, self.path("a&gt;.mp3") + "\n" + b + "\n")
        self.assertIn(self.path("sub/missing.mp3") + ": ", err)
        self.assertIn(self.path("empty.m3u") + ": the playlist names no file", err)

    def test_rename_takes_id3v2_values_and_keeps_names_from_empty_tags(self):
        v2, bare, track = self.path("v2.mp3"), self.path("bare.mp3"), self.path("track.mp3")
        for f in (v2, bare, track):
            write_mp3(f, v1=False)
        self.assertEqual(run("set", "--v2", "Artist2=歌手", "--v2", "Title2=Song", v2)[0], 0)
        self.assertEqual(run("set", "--v2", "Title2=Song", "--v2", "Track2=5/12", track)[0], 0)
        self.assertEqual(run("rename", "--mask", "%1 - %2", v2, bare),
                         (1, f"{v2} -> {self.path('歌手 - Song.mp3')}\n", f"{bare}: the tags are empty, not renamed\n"))
        self.assertTrue(os.path.exists(bare))
        code, out, _ = run("rename", "--mask", "%7 %2", track)
        self.assertEqual((code, out), (0, f"{track} -> {self.path('05 Song.mp3')}\n"))

    def test_rename_to_a_name_another_file_has_in_another_letter_case(self):
        lower, upper = self.path("b.mp3"), self.path("B.mp3")
        write_mp3(lower, b"B")
        write_mp3(upper, b"other")
        code, out, _ = run("rename", "--mask", "%2", lower)
        self.assertEqual((code, out), (0, f"{lower} -> {self.path('B(1).mp3')}\n"))
        self.assertEqual(read(upper)[-125:-95].rstrip(b"\0"), b"other")

    def exfat_folder(self):
        """A folder on a new exFAT file system mounted through FUSE, which
        ignores letter case and gives each spelling of a name an inode number
        of its own; skips the test where none can be mounted."""
        if os.geteuid() != 0 or not all(shutil.which(t) for t in ("mkfs.exfat", "mount.exfat-fuse", "losetup")):
            self.skipTest("needs root, exfatprogs and exfat-fuse")
        base = tempfile.mkdtemp(prefix="varnel-exfat-")
        self.addCleanup(shutil.rmtree, base, True)
        image, folder = os.path.join(base, "fs.img"), os.path.join(base, "mnt")
        os.mkdir(folder)
        with open(image, "wb") as f:
            f.truncate(16 << 20)
        quiet = {"capture_output": True}
        if subprocess.run(["mkfs.exfat", image], **quiet).returncode != 0:
            self.skipTest("mkfs.exfat failed")
        loop = subprocess.run(["losetup", "-f", "--show", image], **quiet)
        if loop.returncode != 0:
            self.skipTest("no loop device")
        device = loop.stdout.decode().strip()
        self.addCleanup(subprocess.run, ["losetup", "-d", device], **quiet)
        if subprocess.run(["mount.exfat-fuse", device, folder], **quiet).returncode != 0:
            self.skipTest("cannot mount exFAT through FUSE")
        self.addCleanup(subprocess.run, ["umount", folder], **quiet)
        return folder

    def test_rename_on_a_file_system_that_ignores_letter_case(self):
        folder = self.exfat_folder()
        own = os.path.join(folder, "b.mp3")
        write_mp3(own, b"B")
        code, out, _ = run("rename", "--mask", "%2", own)
        self.assertEqual((code, out), (0, f"{own} -> {os.path.join(folder, 'B.mp3')}\n"))
        self.assertEqual(os.listdir(folder), ["B.mp3"])
        one, two = os.path.join(folder, "1.mp3"), os.path.join(folder, "2.mp3")
        write_mp3(one, b"X")
        write_mp3(two, b"x")
        code, out, _ = run("rename", "--mask", "%2", one, two)
        self.assertEqual(code, 0, out)
        self.assertEqual(sorted(os.listdir(folder)), ["B.mp3", "X.mp3", "x(1).mp3"])

    def test_set_refuses_unknown_genres_and_values_that_are_not_utf8(self):
        a = self.path("a.mp3")
        write_mp3(a, b"Title")
        before = read(a)
        code, _, err = run("set", "--v1", "Genre=Polka Rock", a)
        self.assertEqual(code, 2)
        self.assertIn("not an ID3v1 genre", err)
        for genre in ("Blues", "Classic Rock", "Psychadelic"):
            self.assertIn(genre, err)
        code, _, err = run_bytes("set", "--v2", b"Title2=\xff\xfe", a)
        self.assertEqual(code, 2)
        self.assertIn(b"not UTF-8: '\\xff\\xfe'", err)
        self.assertEqual(read(a), before)
        self.assertEqual(run("set", "--v1", "Genre=Pop", a)[0], 0)
        self.assertEqual(read(a)[-1], 13)
        self.assertEqual(run("set", "--v1", "Genre=", a)[0], 0)
        self.assertEqual(read(a)[-1], 255)

    def test_control_characters_are_escaped_on_the_terminal(self):
        name = self.path("x\x1b[31m\x7f\u009b.mp3")
        write_mp3(name)
        shown = self.path("x\\x1b[31m\\x7f\\xc2\\x9b.mp3")
        title = "red\x1b[31m\x7f\u0085\t"
        code, out, _ = run("set", "--v2", "Title2=" + title, name)
        self.assertEqual((code, out), (0, shown + ": ok\n"))
        code, out, _ = run("info", name)
        self.assertEqual(code, 0)
        for escaped in ("\\u001b[31m", "\\u007f", "\\u0085", "\\u009b", "\\t"):
            self.assertIn(escaped, out)
        self.assertFalse(re.search("[\x00-\x1f\x7f-\x9f]", out.rstrip("\n")), out)
        self.assertEqual(json.loads(out)["Title2"], title)
        playlist = self.path("list.m3u")
        self.assertEqual(run("m3u", "export", playlist, name)[0], 0)
        self.assertEqual(run("m3u", "import", playlist)[1], shown + "\n")
        code, out, err = run("rename", "--mask", "%2", name)
        self.assertEqual((code, out), (1, ""))
        self.assertTrue(err.startswith(shown + ": "), err)
        self.assertNotIn("\x1b", err)
        bad = os.path.join(os.fsencode(self.dir), b"\xff.mp3")
        write_mp3(bad)
        code, out, _ = run_bytes("set", "--v2", "Title2=x", bad)
        self.assertEqual((code, out), (0, os.fsencode(self.dir) + b"/\\xff.mp3: ok\n"))

    def test_cover_set_info_export_remove(self):
        a, b, front, back = self.path("a.mp3"), self.path("b.mp3"), self.path("f.png"), self.path("b.jpg")
        write_mp3(a, b"Song")
        write_mp3(b)
        with open(front, "wb") as f:
            f.write(png(640, 480))
        with open(back, "wb") as f:
            f.write(jpeg(300, 200))
        audio = read(a)[:-128]
        self.assertEqual(run("cover", "set", "--description", "封面", front, a, b), (0, f"{a}: ok\n{b}: ok\n", ""))
        self.assertEqual(run("cover", "set", "--type", "4", back, a)[0], 0)
        pictures = json.loads(run("info", a)[1])["Pictures"]
        self.assertEqual(pictures, [
            {"type": 4, "mime": "image/jpeg", "description": "", "bytes": len(jpeg(300, 200)),
             "width": 300, "height": 200},
            {"type": 3, "mime": "image/png", "description": "封面", "bytes": len(png(640, 480)),
             "width": 640, "height": 480}])
        self.assertEqual(json.loads(run("info", a)[1])["Title"], "Song")
        self.assertTrue(read(a).endswith(audio + id3v1(b"Song")))

        # The front cover, though it is not the first picture.
        out = self.path("out.png")
        self.assertEqual(run("cover", "export", a, out), (0, f"{a} -> {out}\n", ""))
        self.assertEqual(read(out), png(640, 480))
        # An existing image is replaced; another file is not, unless --force; a song never is.
        self.assertEqual(run("cover", "export", a, front)[0], 0)
        self.assertEqual(read(front), png(640, 480))
        notes = self.path("notes.png")
        with open(notes, "wb") as f:
            f.write(b"notes")
        code, _, err = run("cover", "export", a, notes)
        self.assertEqual(code, 2)
        self.assertIn("not a JPEG or PNG image; --force", err)
        self.assertEqual(run("cover", "export", "--force", a, notes)[0], 0)
        self.assertEqual(read(notes), png(640, 480))
        song = read(b)
        self.assertEqual(run("cover", "export", "--force", a, b)[0], 2)
        self.assertEqual(read(b), song)

        self.assertEqual(run("cover", "remove", "--type", "3", a), (0, f"{a}: ok\n", ""))
        self.assertEqual([p["type"] for p in json.loads(run("info", a)[1])["Pictures"]], [4])
        # Without a front cover the first picture is exported.
        self.assertEqual(run("cover", "export", a, self.path("out.jpg"))[0], 0)
        self.assertEqual(read(self.path("out.jpg")), jpeg(300, 200))
        self.assertEqual(run("cover", "remove", a)[0], 0)
        self.assertEqual(json.loads(run("info", a)[1])["Pictures"], [])
        self.assertTrue(read(a).endswith(audio + id3v1(b"Song")))
        code, _, err = run("cover", "export", a, self.path("none.png"))
        self.assertEqual(code, 1)
        self.assertIn("holds no picture", err)
        self.assertFalse(os.path.exists(self.path("none.png")))

    def test_cover_refuses_what_is_not_an_image_and_bad_types(self):
        a, gif = self.path("a.mp3"), self.path("a.gif")
        write_mp3(a)
        with open(gif, "wb") as f:
            f.write(b"GIF89a\x01\x00\x01\x00")
        before = read(a)
        code, out, err = run("cover", "set", gif, a)
        self.assertEqual((code, out), (1, ""))
        self.assertEqual(err, f"varnel-cli cover: {gif}: the image is neither JPEG nor PNG\n")
        large = self.path("large.jpg")
        with open(large, "wb") as f:
            f.write(jpeg(1, 1))
            f.truncate(16 * 1024 * 1024 + 1)
        code, _, err = run("cover", "set", large, a)
        self.assertEqual(code, 1)
        self.assertIn(large + ": the image is larger than 16 MB", err)
        self.assertEqual(run("cover", "set", "--type", "21", gif, a)[0], 2)
        self.assertEqual(run("cover", "remove", "--type", "x", a)[0], 2)
        self.assertEqual(run("cover", "export", a)[0], 2)
        self.assertEqual(read(a), before)

    def test_recursive_takes_folders_for_the_mp3_files_of_their_tree(self):
        tree = [self.path(n) for n in ("album/1.mp3", "album/10.MP3", "album/2.mp3", "album/cd2/a.mp3")]
        os.makedirs(self.path("album/cd2"))
        for f in tree:
            write_mp3(f, b"T", b"A")
        write_mp3(self.path("album/notes.txt"))
        os.symlink(self.path("album"), self.path("album/cd2/loop"))
        single = self.path("single.mp3")
        write_mp3(single, b"S", b"A")
        walked = [tree[0], tree[2], tree[1], tree[3]]  # natural order, files before subfolders
        code, out, err = run("info", "--recursive", self.path("album"), single)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual([json.loads(line)["FileName"] for line in out.splitlines()], walked + [single])
        # Without the switch a folder is an operand like any other: it fails to load.
        code, out, _ = run("info", self.path("album"))
        self.assertEqual(code, 1)
        self.assertIn("error", json.loads(out))
        code, out, _ = run("set", "--recursive", "--v1", "Title=New", self.path("album"))
        self.assertEqual((code, out), (0, "".join(f + ": ok\n" for f in walked)))
        self.assertEqual(json.loads(run("info", tree[3])[1])["Title"], "New")
        code, _, _ = run("m3u", "export", "--recursive", self.path("list.m3u"), self.path("album"))
        self.assertEqual(code, 0)
        self.assertEqual(run("m3u", "import", self.path("list.m3u"))[1], "".join(f + "\n" for f in walked))
        # Walked from cd2, the link would lead up into the album, walked once.
        os.remove(self.path("album/cd2/loop"))
        code, out, _ = run("rename", "--recursive", "--mask", "%F-x", self.path("album/cd2"))
        self.assertEqual((code, out), (0, f"{tree[3]} -> {self.path('album/cd2/a-x.mp3')}\n"))
        code, out, _ = run("remove", "--recursive", "--v1", self.path("album/cd2"))
        self.assertEqual((code, out), (0, self.path("album/cd2/a-x.mp3") + ": ok\n"))
        code, out, _ = run("tag-from-name", "--recursive", "--dry-run", "--mask", "%2-x", self.path("album/cd2"))
        self.assertEqual((code, [json.loads(line) for line in out.splitlines()]),
                         (0, [{"FileName": self.path("album/cd2/a-x.mp3"), "match": True, "Title": "a"}]))
        code, out, _ = run("number", "--recursive", "--total", self.path("album"))
        self.assertEqual((code, out), (0, "".join(f + ": ok\n" for f in walked[:3] + [self.path("album/cd2/a-x.mp3")])))
        self.assertEqual(json.loads(run("info", walked[1])[1])["Track2"], "2/4")
        if os.geteuid() != 0:  # root reads any folder
            os.chmod(self.path("album/cd2"), 0)
            try:
                code, _, err = run("remove", "--recursive", "--v1", self.path("album"))
            finally:
                os.chmod(self.path("album/cd2"), 0o755)
            self.assertEqual(code, 1)
            self.assertTrue(err.startswith(self.path("album/cd2") + ": Permission denied\n"), err)

    def test_fix_text_dry_run_lists_the_repairs_then_writes_them(self):
        a, right = self.path("a.mp3"), self.path("right.mp3")
        tag = id3v2([("TIT2", b"\0" + "周杰伦".encode("gbk")), ("TPE1", utf16("ä¸ƒé‡Œé¦™")),
                     ("TCOM", b"\0Beyonc\xe9")])
        with open(a, "wb") as f:
            f.write(tag + FRAME * 12 + id3v1("夜曲".encode("big5"), b"\xff\xfe\x81"))
        write_mp3(right, "周杰伦".encode("gbk"), b"Singer")
        before = read(a)
        code, out, err = run("fix-text", "--dry-run", a, right)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual([json.loads(line) for line in out.splitlines()], [
            {"FileName": a, "field": "Title", "old": "\ufffd]\u03a1", "new": "夜曲", "from": "big5"},
            {"FileName": a, "field": "Title2", "old": "周杰伦", "new": "周杰伦", "from": "gbk"},
            {"FileName": a, "field": "Artist2", "old": "ä¸ƒé‡Œé¦™", "new": "七里香", "from": "utf-8 read as cp1252"},
            {"FileName": a, "field": "Composer2", "old": "Beyonc\ufffd", "new": "Beyoncé", "from": "cp1252"},
        ])
        self.assertEqual(read(a), before)
        self.assertEqual(json.loads(run("fix-text", "--dry-run", "--v1", a)[1])["field"], "Title")
        self.assertEqual(run("fix-text", a, right), (0, f"{a}: ok\n{right}: ok\n", ""))
        info = json.loads(run("info", a)[1])
        self.assertEqual((info["Title"], info["Title2"], info["Artist2"]), ("夜曲", "周杰伦", "七里香"))
        self.assertIn(utf16("Beyoncé"), read(a))  # Latin-1 that GBK misreads: its own reading
        self.assertIn(utf16("周杰伦"), read(a))  # Unicode on the disk, not GBK bytes
        self.assertEqual(read(a)[-128:], id3v1("夜曲".encode("gbk"), b"\xff\xfe\x81"))
        self.assertEqual(run("fix-text", "--dry-run", a), (0, "", ""))

    def test_fix_text_reports_what_the_id3v1_tag_cannot_hold(self):
        a = self.path("a.mp3")
        write_mp3(a, "사랑".encode("cp949"))
        before = read(a)
        self.assertEqual(run("fix-text", "--from", "cp949", a),
                         (1, "", f"{a}: the ID3v1 tag cannot hold the new text of Title, left as it is\n"))
        self.assertEqual(read(a)[-128:], before[-128:])  # the ID3v1 bytes are kept,
        self.assertEqual(json.loads(run("info", a)[1])["Title2"], "사랑")  # the text is saved in ID3v2
        code, _, err = run("fix-text", "--from", "klingon", a)
        self.assertEqual(code, 2)
        self.assertIn("unknown code page 'klingon'", err)

    def test_convert_chinese_by_phrase_in_the_chosen_fields(self):
        a = self.path("a.mp3")
        with open(a, "wb") as f:
            f.write(id3v2([("TIT2", utf16("头发与发展")), ("TPE1", utf16("鼠标")), ("TALB", b"\0Album")])
                    + FRAME * 12 + id3v1("头发".encode("gbk"), "鼠标".encode("gbk")))
        code, out, _ = run("convert-chinese", "--to", "taiwan", "--fields", "title,Artist2", "--dry-run", a)
        self.assertEqual(code, 0)
        self.assertEqual([(j["field"], j["old"], j["new"], j["from"]) for j in map(json.loads, out.splitlines())], [
            ("Title", "头发", "頭髮", "s2twp"), ("Title2", "头发与发展", "頭髮與發展", "s2twp"),
            ("Artist2", "鼠标", "滑鼠", "s2twp")])
        self.assertEqual(run("convert-chinese", "--to", "traditional", a), (0, a + ": ok\n", ""))
        info = json.loads(run("info", a)[1])
        self.assertEqual((info["Title"], info["Artist"], info["Title2"], info["Artist2"], info["Album2"]),
                         ("頭髮", "鼠標", "頭髮與發展", "鼠標", "Album"))
        self.assertEqual(run("convert-chinese", "--to", "simplified", a), (0, a + ": ok\n", ""))
        self.assertEqual(json.loads(run("info", a)[1])["Title2"], "头发与发展")
        for wrong in (["--to", "martian"], ["--to", "simplified", "--fields", "title,FileWebpage2"]):
            with self.subTest(wrong):
                before = read(a)
                self.assertEqual(run("convert-chinese", *wrong, a)[0], 2)
                self.assertEqual(read(a), before)

    def test_legacy_encoding_option_and_variable(self):
        big5, sjis = self.path("big5.mp3"), self.path("sjis.mp3")
        write_mp3(big5, "七里香".encode("big5"), "周杰倫".encode("big5"))
        write_mp3(sjis, "さくら".encode("shift_jis"))
        title = lambda out: json.loads(out)["Title"]
        self.assertNotEqual(title(run("info", big5)[1]), "七里香")  # GBK unless told
        self.assertEqual(title(run("--legacy-encoding", "big5", "info", big5)[1]), "七里香")
        self.assertEqual(title(run("--legacy-encoding=BIG5", "info", big5)[1]), "七里香")
        self.assertEqual(title(run_env({"VARNEL_LEGACY_ENCODING": "big5"}, "info", big5)[1]), "七里香")
        # The option wins over the variable.
        code, out, _ = run_env({"VARNEL_LEGACY_ENCODING": "big5"}, "--legacy-encoding", "shift_jis", "info", sjis)
        self.assertEqual((code, title(out)), (0, "さくら"))
        lines = run("--legacy-encoding", "auto", "info", big5, sjis)[1].splitlines()
        self.assertEqual([title(line) for line in lines], ["七里香", "さくら"])
        # A changed value is written in the code page; untouched ones keep their bytes.
        code, out, _ = run("--legacy-encoding", "big5", "set", "--v1", "Album=范特西", big5)
        self.assertEqual((code, out), (0, big5 + ": ok\n"))
        data = read(big5)
        self.assertEqual(data[-65:-35].rstrip(b"\0"), "范特西".encode("big5"))
        self.assertEqual(data[-125:-65], id3v1("七里香".encode("big5"), "周杰倫".encode("big5"))[3:63])
        # A value that does not fit is saved and named, without failing.
        self.assertEqual(run("--legacy-encoding", "big5", "set", "--v1", "Artist=周杰伦", big5),
                         (0, big5 + ": ok\n", big5 + ': ID3v1 value cut or with characters lost ("?")\n'))
        self.assertEqual(read(big5)[-95:-65].rstrip(b"\0"), "周杰".encode("big5") + b"?")

    def test_unknown_legacy_encodings_are_usage_errors(self):
        a = self.path("a.mp3")
        write_mp3(a, b"Title")
        before = read(a)
        names = "use gbk, gb18030, big5, shift_jis, cp949, cp1252 or auto\n"
        code, out, err = run("--legacy-encoding", "utf-16", "set", "--v1", "Title=x", a)
        self.assertEqual((code, out), (2, ""))
        self.assertEqual(err, "varnel-cli: --legacy-encoding: unknown legacy encoding 'utf-16'; " + names)
        code, out, err = run_env({"VARNEL_LEGACY_ENCODING": "latin9"}, "set", "--v1", "Title=x", a)
        self.assertEqual((code, out), (2, ""))
        self.assertEqual(err, "varnel-cli: VARNEL_LEGACY_ENCODING: unknown legacy encoding 'latin9'; " + names)
        self.assertEqual(run("--legacy-encoding")[0], 2)
        self.assertEqual(read(a), before)
        # A good option hides a bad variable; an empty variable is no setting.
        self.assertEqual(run_env({"VARNEL_LEGACY_ENCODING": "latin9"}, "--legacy-encoding", "gbk", "info", a)[0], 0)
        self.assertEqual(run_env({"VARNEL_LEGACY_ENCODING": ""}, "info", a)[0], 0)

    def test_help_of_every_command(self):
        for command in ("info", "set", "remove", "rename", "m3u", "cover", "tag-from-name", "number", "fix-text",
                        "convert-chinese"):
            code, out, _ = run(command, "--help")
            self.assertEqual(code, 0, command)
            examples = out.split("Examples:\n")[1].splitlines()
            self.assertEqual(len(examples), 2, command)
            for example in examples:
                self.assertTrue(example.startswith("  varnel-cli " + command + " "), example)
        # The members the help lists are those set takes, and info prints.
        a = self.path("a.mp3")
        write_mp3(a)
        keys = json.loads(run("info", a)[1]).keys()
        help_text = run("set", "--help")[1]
        v1 = help_text.split("NAME of --v1")[1].split("\n")[1].strip().split(", ")
        v2 = re.findall(r"(\w+) \(\w{4}\)", help_text)
        self.assertEqual(v1, ["Title", "Artist", "Album", "Year", "Genre", "Comment"])
        self.assertEqual(len(v2), 22)
        for member in v1 + v2:
            self.assertIn(member, keys)
        args = [arg for m in v1 for arg in ("--v1", m + "=")] + [arg for m in v2 for arg in ("--v2", m + "=")]
        self.assertEqual(run("set", *args, a), (0, a + ": ok\n", ""))
        rename_help = run("rename", "--help")[1]
        for placeholder in ("%1", "%2", "%3", "%4", "%5", "%6", "%7", "%8", "%F", "%T"):
            self.assertIn("  " + placeholder + "  ", rename_help)


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
