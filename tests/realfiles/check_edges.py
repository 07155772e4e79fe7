"""Bad input at the edges of varnel-cli gets a clear error and changes
nothing; a write killed half-way leaves the old file or the new one.

    check_edges.py VARNEL_CLI MATRIX_DIR
"""

import hashlib
import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import oracle  # noqa: E402
from fixtures import id3v1_block  # noqa: E402
from report import Report  # noqa: E402

KNOWN_FAILURES = {
}

TIMEOUT = 20


def md5(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


class Edges:
    def __init__(self, cli, matrix, work):
        self.cli, self.matrix, self.work = cli, matrix, work
        self.rep = Report("realfiles edges", KNOWN_FAILURES)
        self.good = self.copy("plain_cbr128_info.mp3", "good.mp3")

    def copy(self, name, as_name):
        dest = os.path.join(self.work, as_name)
        shutil.copyfile(os.path.join(self.matrix, name), dest)
        return dest

    def run(self, *args):
        try:
            return subprocess.run([self.cli, *args], capture_output=True, timeout=TIMEOUT, cwd=self.work)
        except subprocess.TimeoutExpired:
            return None

    def check(self, case, key, ours, theirs, ok=None, source=""):
        self.rep.check(case, key, ours, theirs, source, ok)

    def info_failures(self):
        fifo = os.path.join(self.work, "fifo.mp3")
        os.mkfifo(fifo)
        os.mkdir(os.path.join(self.work, "folder.mp3"))
        with open(os.path.join(self.work, "text.mp3"), "w") as f:
            f.write("not audio at all\n" * 100)
        open(os.path.join(self.work, "empty.mp3"), "wb").close()
        with open(os.path.join(self.work, "short.mp3"), "wb") as f:
            f.write(b"\xff\xfb\x90")
        # Only ID3v1 bytes, no audio.
        with open(os.path.join(self.work, "tagonly.mp3"), "wb") as f:
            f.write(id3v1_block(b"t"))
        bad = ["missing.mp3", "folder.mp3", "fifo.mp3", "text.mp3", "empty.mp3", "short.mp3", "tagonly.mp3"]
        args = []
        for b in bad:
            args += [b, "good.mp3"]
        proc = self.run("info", *args)
        if not self.check("info on bad files", "finishes", proc is not None, True, source=f"within {TIMEOUT} s"):
            return
        lines = [json.loads(line) for line in proc.stdout.decode("utf-8").splitlines()]
        self.check("info on bad files", "exit status", proc.returncode, 1)
        self.check("info on bad files", "one line per file", len(lines), len(args))
        for name, line in zip(args, lines):
            self.check("info " + name, "FileName", line.get("FileName"), name)
            if name == "good.mp3":
                self.check("info " + name, "loads between failures", "error" in line, False)
            else:
                self.check("info " + name, "error with a reason", bool(line.get("error")), True,
                           source=repr(line.get("error")))

    def wrong_options(self):
        before = md5(self.good)
        for case, args in (
            ("unknown ID3v1 name", ["set", "--v1", "Titel=x", "good.mp3"]),
            ("unknown ID3v2 name", ["set", "--v2", "Title=x", "good.mp3"]),
            ("ID3v2 member without an editor", ["set", "--v2", "FileOwner2=x", "good.mp3"]),
            ("no NAME=VALUE", ["set", "--v1", "Title", "good.mp3"]),
            ("unknown option", ["set", "--v3", "Title=x", "good.mp3"]),
            ("remove without a tag", ["remove", "good.mp3"]),
            ("remove unknown option", ["remove", "--v1", "--all", "good.mp3"]),
            ("rename without mask", ["rename", "good.mp3"]),
            ("rename bad track format", ["rename", "--mask", "%2", "--track-format", "XXXX", "good.mp3"]),
            ("unknown command", ["frobnicate", "good.mp3"]),
        ):
            proc = self.run(*args)
            self.check(case, "exit status 2", proc.returncode if proc else None, 2)
            self.check(case, "usage on stderr", bool(proc and proc.stderr), True)
            self.check(case, "file untouched", md5(self.good), before)
        self.check("rename with bad options", "file still there", os.path.exists(self.good), True)

    def set_goes_on(self):
        other = self.copy("mutagen_v23_utf16_rich.mp3", "other.mp3")
        proc = self.run("set", "--v2", "Title2=新", "missing.mp3", "folder.mp3", "other.mp3")
        self.check("set past failures", "exit status", proc.returncode, 1)
        out, err = proc.stdout.decode("utf-8"), proc.stderr.decode("utf-8")
        self.check("set past failures", "the file done on stdout", out.splitlines(), ["other.mp3: ok"], source=out)
        self.check("set past failures", "a line per failed file on stderr", len(err.splitlines()), 2, source=err)
        self.check("set past failures", "later file written", oracle.id3v2_values(oracle.load_id3(other))["Title2"], "新")

    def read_only(self):
        if os.geteuid() == 0:
            print("running as root: read-only files and folders are writable; those cases are skipped")
            return
        ro = self.copy("mutagen_v23_utf16_rich.mp3", "ro.mp3")
        before = md5(ro)
        os.chmod(ro, 0o444)
        proc = self.run("set", "--v2", "Title2=x", "ro.mp3")
        self.check("read-only file", "exit status", proc.returncode, 1)
        self.check("read-only file", "file untouched", md5(ro), before)
        os.chmod(ro, 0o644)
        # A folder that refuses new files: the save falls back to rewriting in place.
        d = os.path.join(self.work, "rodir")
        os.mkdir(d)
        f = os.path.join(d, "x.mp3")
        shutil.copyfile(os.path.join(self.matrix, "mutagen_v23_utf16_rich.mp3"), f)
        os.chmod(d, stat.S_IRUSR | stat.S_IXUSR)
        try:
            proc = self.run("set", "--v2", "Title2=新", f)
            self.check("read-only folder", "exit status", proc.returncode, 0, source=proc.stdout.decode())
            self.check("read-only folder", "value written", oracle.id3v2_values(oracle.load_id3(f))["Title2"], "新")
            self.check("read-only folder", "nothing else in it", sorted(os.listdir(d)), ["x.mp3"])
        finally:
            os.chmod(d, 0o755)

    def playlists(self):
        garbage = os.path.join(self.work, "garbage.m3u")
        with open(garbage, "wb") as f:
            seed = 7
            for _ in range(20000):
                seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
                f.write(bytes([(seed >> 16) & 0xFF]))
        huge = os.path.join(self.work, "huge.m3u")
        with open(huge, "wb") as f:
            f.write(b"#EXTM3U\r\n#EXTINF:1," + b"x" * 3_000_000 + b"\r\n" + self.good.encode() + b"\r\n")
        control = os.path.join(self.work, "control.m3u")
        with open(control, "wb") as f:
            f.write(b"#EXTM3U\r\n" + self.work.encode() + b"/a\x01\x1b[2Jb.mp3\r\n" + self.good.encode() + b"\r\n")
        for case, path, want in (("binary garbage", garbage, []), ("huge line", huge, [self.good]),
                                 ("control characters", control, None)):
            proc = self.run("m3u", "import", path)
            if not self.check("m3u import " + case, "finishes", proc is not None, True):
                continue
            self.check("m3u import " + case, "no crash", proc.returncode in (0, 1), True,
                       source=f"exit {proc.returncode}: {proc.stderr[:200]!r}")
            if want is not None:
                self.check("m3u import " + case, "paths", proc.stdout.decode("utf-8", "replace").splitlines(), want)
            else:
                self.check("m3u import " + case, "no terminal escape echoed raw",
                           b"\x1b[2J" in proc.stdout, False)

    def rename_stays_in_folder(self):
        d = os.path.join(self.work, "ren")
        os.mkdir(d)
        for i, (artist, replace) in enumerate(((b"AC/DC", "/"), (b"..", ""), (b"a:b", "/../../x"))):
            f = os.path.join(d, f"r{i}.mp3")
            with open(os.path.join(self.matrix, "plain_cbr128_plain.mp3"), "rb") as src, open(f, "wb") as out:
                out.write(src.read() + id3v1_block(b"", artist))
            proc = self.run("rename", "--mask", "%1", "--replace", replace, f)
            case = f"rename from artist {artist!r} with replacement {replace!r}"
            self.check(case, "refused", proc.returncode, 1, source=proc.stdout.decode("utf-8", "replace"))
            self.check(case, "file not moved", os.path.exists(f), True)
        leaked = [p for p in os.listdir(self.work) if p.startswith("x") or p == ".."]
        self.check("rename", "nothing outside the folder", leaked, [])

    def rename_matrix(self):
        """"%1 - %2" on every file of the matrix with an ID3v1 artist and
        title: the name comes from the tag as decoded (CP936 to UTF-8), the
        content stays byte for byte."""
        import re
        d = os.path.join(self.work, "renamed")
        os.mkdir(d)
        want = {}
        for name in sorted(os.listdir(self.matrix)):
            if not name.endswith(".mp3"):
                continue
            with open(os.path.join(self.matrix, name), "rb") as f:
                data = f.read()
            has, v1 = oracle.id3v1_values(data)
            if not has or not v1["Artist"] or not v1["Title"]:
                continue
            stem = f"{v1['Artist']} - {v1['Title']}"
            stem = "".join(c for c in stem if c not in '/\\:*?<>"|')
            dest = os.path.join(d, name)
            shutil.copyfile(os.path.join(self.matrix, name), dest)
            want[dest] = (stem, hashlib.md5(data).hexdigest())
        proc = self.run("rename", "--mask", "%1 - %2", *want)
        self.check("rename the matrix", "exit status", proc.returncode, 0,
                   source=proc.stdout.decode("utf-8", "replace")[-300:])
        moved = {}
        for line in proc.stdout.decode("utf-8", "replace").splitlines():
            old, _, new = line.partition(" -> ")
            moved[old] = new
        for old, (stem, digest) in want.items():
            new = moved.get(old, "")
            case = "rename " + os.path.basename(old)
            self.check(case, "name from the ID3v1 tag", os.path.basename(new), stem + ".mp3",
                       ok=re.fullmatch(re.escape(stem) + r"(\(\d+\))?\.mp3", os.path.basename(new)) is not None)
            self.check(case, "in its own folder", os.path.dirname(new), d)
            self.check(case, "content unchanged", md5(new) if os.path.exists(new) else None, digest)

    def failed_writes(self):
        """Writes that the file-size limit (RLIMIT_FSIZE, with SIGXFSZ ignored)
        stops at several stages: the command reports the failure, the original
        stays byte-identical and no temporary file is left."""
        import resource

        def limited(limit):
            def setup():
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
            return setup

        d = os.path.join(self.work, "limited")
        os.mkdir(d)
        for source, args in (("mutagen_v23_utf16_rich.mp3", ["set", "--v2", "Title2=写入失败"]),
                             ("mutagen_v24_utf8_rich.mp3", ["remove", "--v2"]),
                             ("plain_vbr_v2.mp3", ["set", "--v1", "Title=no room"]),
                             ("mutagen_v23_latin1_v1.mp3", ["set", "--v1", "Title=no room"]),
                             ("mutagen_v23_latin1_v1.mp3", ["remove", "--v1"])):
            size = os.path.getsize(os.path.join(self.matrix, source))
            for limit in (1, 4096, size // 2, size - 200):
                f = os.path.join(d, source)
                shutil.copyfile(os.path.join(self.matrix, source), f)
                before = md5(f)
                proc = subprocess.run([self.cli, *args, f], capture_output=True, timeout=TIMEOUT,
                                      preexec_fn=limited(limit))
                case = f"{' '.join(args[:2])} on {source} with files limited to {limit} bytes"
                changed = md5(f) != before
                if proc.returncode == 0:
                    # The write needed no byte past the limit (a removal that
                    # shortens the file in place may); then it must be whole.
                    with open(os.path.join(self.matrix, source), "rb") as g:
                        old = g.read()
                    with open(f, "rb") as g:
                        new = g.read()
                    middle = old[oracle.tag_end({}, old):len(old) - (128 if old[-128:-125] == b"TAG" else 0)]
                    start = oracle.tag_end({}, new)
                    self.check(case, "a write that succeeded kept the audio",
                               new[start:start + len(middle)] == middle, True)
                else:
                    self.check(case, "exit status", proc.returncode, 1,
                               source=(proc.stdout + proc.stderr).decode("utf-8", "replace").strip())
                    self.check(case, "original byte-identical", changed, False)
                self.check(case, "no temporary file left", sorted(os.listdir(d)), [source])
                os.unlink(f)

    def killed_write(self):
        """SIGKILL at several moments of a save of both tags that moves 150 MB of audio."""
        src = os.path.join(self.matrix, "long_mpeg1_cbr.mp3")
        with open(src, "rb") as f:
            data = f.read()
        end = oracle.tag_end({}, data)
        audio = data[end:-128]
        big = os.path.join(self.work, "big.mp3")
        with open(big, "wb") as f:
            f.write(data[:end] + audio * 20 + data[-128:])
        with open(big, "rb") as f:
            old = f.read()
        old_md5 = hashlib.md5(old).hexdigest()
        middle = old[end:-128]
        outcomes = {}
        for delay in (0.005, 0.02, 0.05, 0.1, 0.2, 0.4, 0.8):
            if md5(big) != old_md5:
                with open(big, "wb") as f:
                    f.write(old)
            p = subprocess.Popen([self.cli, "set", "--v1", "Title=Killed", "--v2", "Title2=被杀死", big],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(delay)
            p.send_signal(signal.SIGKILL)
            p.wait()
            with open(big, "rb") as f:
                now = f.read()
            if hashlib.md5(now).hexdigest() == old_md5:
                outcome = "old"
            else:
                new_end = oracle.tag_end({}, now)
                block = now[-128:]
                whole = (now[new_end:-128] == middle and block[:3] == b"TAG"
                         and block[3:33].rstrip(b"\0") == b"Killed" and block[33:] == old[-128:][33:]
                         and oracle.id3v2_values(oracle.load_id3(big))["Title2"] == "被杀死")
                outcome = "new" if whole else "MIXED"
            outcomes[delay] = outcome
            self.check(f"SIGKILL after {delay * 1000:.0f} ms", "both tags old or both new, never a mix", outcome,
                       "old or new", ok=outcome in ("old", "new"))
            for leftover in set(os.listdir(self.work)) - BASE_NAMES - {"big.mp3"}:
                # A killed process cannot clean up; what matters is the original.
                print(f"  note: after SIGKILL at {delay * 1000:.0f} ms a temporary file was left: {leftover}")
                os.unlink(os.path.join(self.work, leftover))
        print("SIGKILL outcomes:", ", ".join(f"{d * 1000:.0f} ms: {o}" for d, o in outcomes.items()))


BASE_NAMES = set()


def main():
    cli, matrix = os.path.abspath(sys.argv[1]), sys.argv[2]
    work = tempfile.mkdtemp(prefix="varnel-edges-")
    try:
        e = Edges(cli, matrix, work)
        e.info_failures()
        e.wrong_options()
        e.set_goes_on()
        e.read_only()
        e.playlists()
        e.rename_stays_in_folder()
        e.rename_matrix()
        e.failed_writes()
        BASE_NAMES.update(os.listdir(work))
        e.killed_write()
        sys.exit(e.rep.finish())
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
