#!/usr/bin/env python3
"""Saves of one file at the same time, through varnel-cli.

Rounds of two `varnel-cli set` runs started together on the same file, each
writing fields of its own with lengths that change from round to round (so
the tag grows and shrinks and the audio moves). After every round the audio
behind the tag must be the original's, byte for byte, and each run must
either have landed its edit or said that it did not (exit status 1 and a
reason on its line). The rounds stop early when the time budget is spent, so
that the sanitizer build stays within its limit.

Then rounds of a save of both tags killed (SIGKILL) at a random moment: the
file must hold both tags old or both new, never one of each.

Then a save in a folder that allows no new file: it succeeds in place and
says so on standard error ("FILE: saved in place (the folder does not allow a
new file)").

Usage: check_concurrent.py VARNEL_CLI
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from mutagen.id3 import ID3

ROUNDS = int(os.environ.get("VARNEL_CONCURRENT_ROUNDS", "300"))
KILL_ROUNDS = int(os.environ.get("VARNEL_KILL_ROUNDS", "150"))
BUDGET_SECONDS = float(os.environ.get("VARNEL_CONCURRENT_SECONDS", "40"))
MIN_ROUNDS = 30
IN_PLACE_NOTICE = ": saved in place (the folder does not allow a new file)"


def audio(count, seed):
    """MPEG-1 Layer III frames of 417 bytes with random payload free of frame syncs."""
    rnd = random.Random(seed)
    return b"".join(b"\xff\xfb\x90\x64" + bytes(rnd.randrange(0xF0) for _ in range(413)) for _ in range(count))


def split(data):
    """(audio, has ID3v1) of a file as the tag sizes say."""
    start = 0
    if data[:3] == b"ID3":
        size = 0
        for b in data[6:10]:
            size = size << 7 | (b & 0x7F)
        start = 10 + size + (10 if data[5] & 0x10 else 0)
    v1 = len(data) - start >= 128 and data[-128:-125] == b"TAG"
    return data[start:len(data) - 128 if v1 else len(data)], v1


def v1_field(data, offset):
    return data[-128 + offset:-128 + offset + 30].split(b"\0")[0].decode("latin-1")


def v2_text(path, frame):
    try:
        tag = ID3(path, v2_version=3)
    except Exception:  # noqa: BLE001 - no tag at all
        return None
    return str(tag[frame].text[0]) if frame in tag else None


class Run:
    """One `varnel-cli set` of fields of its own, started without waiting."""

    def __init__(self, cli, path, name, rnd):
        self.path = path
        self.name = name
        self.title = name + "-" + "x" * rnd.randrange(0, 3000)
        self.v1 = name + str(rnd.randrange(1000)) if rnd.random() < 0.5 else None
        field2, field1 = ("Title2", "Title") if name == "A" else ("Artist2", "Artist")
        args = [cli, "set", "--v2", field2 + "=" + self.title]
        if self.v1 is not None:
            args += ["--v1", field1 + "=" + self.v1]
        self.frame = "TIT2" if name == "A" else "TPE1"
        self.v1_offset = 3 if name == "A" else 33
        self.proc = subprocess.Popen(args + [path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def check(self, data):
        """None when the run is accounted for, else what went wrong."""
        out, err = self.proc.communicate()
        out = out.decode("utf-8", "replace").strip()
        landed = v2_text(self.path, self.frame) == self.title
        if self.v1 is not None:
            landed = landed and split(data)[1] and v1_field(data, self.v1_offset) == self.v1
        if self.proc.returncode == 0:
            if out != self.path + ": ok":
                return "run %s said %r with exit status 0" % (self.name, out)
            if not landed:
                return "run %s printed ok but its edit is not in the file" % self.name
            return None
        if self.proc.returncode == 1 and out.startswith(self.path + ": ") and out != self.path + ": ok":
            return None
        return "run %s: exit status %d, output %r, errors %r" % (self.name, self.proc.returncode, out,
                                                                 err.decode("utf-8", "replace"))


def stress(cli, folder):
    path = os.path.join(folder, "song.mp3")
    original = audio(150, 7)
    with open(path, "wb") as f:
        f.write(original)
    rnd = random.Random(12)
    failures, refused, rounds = [], 0, 0
    started = time.monotonic()
    while rounds < ROUNDS and time.monotonic() - started < BUDGET_SECONDS:
        rounds += 1
        runs = [Run(cli, path, "A", rnd), Run(cli, path, "B", rnd)]
        for run in runs:
            run.proc.wait()
        with open(path, "rb") as f:
            data = f.read()
        if split(data)[0] != original:
            failures.append("round %d: the audio after the tag changed" % rounds)
            break
        for run in runs:
            problem = run.check(data)
            if problem:
                failures.append("round %d: %s" % (rounds, problem))
            elif run.proc.returncode == 1:
                refused += 1
        leftovers = sorted(n for n in os.listdir(folder) if n != "song.mp3")
        if leftovers:
            failures.append("round %d: left in the folder: %s" % (rounds, leftovers))
        if failures:
            break
    elapsed = time.monotonic() - started
    print("%d rounds of two parallel saves in %.1f s; %d runs said their edit did not land"
          % (rounds, elapsed, refused))
    if not failures and rounds < MIN_ROUNDS:
        failures.append("only %d rounds within %.0f s" % (rounds, BUDGET_SECONDS))
    return failures


def killed(cli, folder):
    """Saves of both tags killed at random moments: all old or all new."""
    path = os.path.join(folder, "killed.mp3")
    tag = b"ID3\x03\x00\x00\x00\x00\x00\x0f" + b"TIT2\x00\x00\x00\x05\x00\x00\x00Old\x00"
    old = tag + audio(150, 8) + b"TAG" + b"Old".ljust(125, b"\0")
    rnd = random.Random(13)
    outcomes = {"old": 0, "new": 0}
    failures = []
    started = time.monotonic()
    for round_ in range(1, KILL_ROUNDS + 1):
        if time.monotonic() - started > BUDGET_SECONDS:
            break
        with open(path, "wb") as f:
            f.write(old)
        # The tag grows and the ID3v1 title changes: one save, two places.
        title2 = "New-" + "y" * rnd.randrange(0, 2000)
        proc = subprocess.Popen([cli, "set", "--v1", "Title=New", "--v2", "Title2=" + title2, path],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rnd.uniform(0, 0.03))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        with open(path, "rb") as f:
            data = f.read()
        body, v1 = split(data)
        v1_title = v1_field(data, 3) if v1 else None
        v2_title = v2_text(path, "TIT2")
        if data == old:
            outcomes["old"] += 1
        elif body == old[len(tag):-128] and v1_title == "New" and v2_title == title2:
            outcomes["new"] += 1
        else:
            failures.append("killed round %d: ID3v1 title %r, ID3v2 title %s, audio %s" % (
                round_, v1_title, "new" if v2_title == title2 else repr(v2_title),
                "intact" if body == old[len(tag):-128] else "changed"))
            break
        for name in os.listdir(folder):
            if name != "killed.mp3":
                os.unlink(os.path.join(folder, name))  # a killed save cannot clean up
    print("killed saves of both tags: %d left the file old, %d new" % (outcomes["old"], outcomes["new"]))
    return failures


def as_unprivileged():
    """The command prefix that runs a program as "nobody" when this runs as root."""
    if os.geteuid() != 0:
        return []
    if shutil.which("setpriv") is None:
        return None
    try:
        import pwd
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        return None
    return ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups"]


def saved_in_place(cli, folder):
    prefix = as_unprivileged()
    if prefix is None:
        print("saved in place: skipped (no unprivileged user to run as)")
        return []
    locked = os.path.join(folder, "ro")
    os.mkdir(locked)
    path = os.path.join(locked, "x.mp3")
    original = audio(30, 3)
    with open(path, "wb") as f:
        f.write(original)
    if prefix:
        import pwd
        os.chown(path, pwd.getpwnam("nobody").pw_uid, -1)
    os.chmod(locked, 0o555)
    os.chmod(folder, 0o755)
    if subprocess.run(prefix + ["test", "-x", cli]).returncode != 0:
        os.chmod(locked, 0o755)
        print("saved in place: skipped (the program is out of the unprivileged user's reach)")
        return []
    # The unprivileged user's history goes to a folder of its own.
    state = os.path.join(folder, "state")
    os.mkdir(state)
    if prefix:
        os.chown(state, pwd.getpwnam("nobody").pw_uid, -1)
    proc = subprocess.run(prefix + ["env", "XDG_STATE_HOME=" + state, cli, "set", "--v2", "Title2=" + "t" * 500, path],
                          capture_output=True)
    os.chmod(locked, 0o755)
    out = proc.stdout.decode("utf-8", "replace").splitlines()
    err = proc.stderr.decode("utf-8", "replace").splitlines()
    failures = []
    # The file's line is data; the warning goes with the errors.
    if proc.returncode != 0 or out != [path + ": ok"] or err != [path + IN_PLACE_NOTICE]:
        failures.append("saved in place: exit status %d, output %r, errors %r"
                        % (proc.returncode, out, proc.stderr.decode("utf-8", "replace")))
    with open(path, "rb") as f:
        if split(f.read())[0] != original:
            failures.append("saved in place: the audio changed")
    if v2_text(path, "TIT2") != "t" * 500:
        failures.append("saved in place: the title was not written")
    if sorted(os.listdir(locked)) != ["x.mp3"]:
        failures.append("saved in place: left in the folder: %s" % os.listdir(locked))
    print("saved in place: checked")
    return failures


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    cli = os.path.abspath(sys.argv[1])
    folders = [tempfile.mkdtemp(prefix="varnel-concurrent-"), tempfile.mkdtemp(prefix="varnel-inplace-")]
    try:
        failures = stress(cli, folders[0]) + killed(cli, folders[0]) + saved_in_place(cli, folders[1])
    finally:
        for folder in folders:
            shutil.rmtree(folder, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
