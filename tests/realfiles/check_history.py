#!/usr/bin/env python3
"""Commands over files written by other programs, undone and redone.

About 200 files, copies of the matrix's (lame, ffmpeg, mutagen, eyeD3, id3v2
and hand-made damage), get a batch of both tags and then a cover through
varnel-cli; `varnel-cli undo` must give every file back byte for byte, `redo`
the bytes of the command, and the files varnel-cli refused must be as they
were all along.

Usage: check_history.py VARNEL_CLI MATRIX
"""

import os
import shutil
import subprocess
import sys
import tempfile
import zlib

COPIES = 200


def run(cli, *args):
    return subprocess.run([cli, "-q", *args], capture_output=True)


def read_all(paths):
    out = []
    for path in paths:
        with open(path, "rb") as f:
            out.append(f.read())
    return out


def main():
    cli, matrix = sys.argv[1], sys.argv[2]
    sources = sorted(os.path.join(matrix, name) for name in os.listdir(matrix) if name.endswith(".mp3"))
    work = tempfile.mkdtemp(prefix="varnel-history-")
    # A history of its own: `undo` takes the last command, not another check's.
    os.environ["XDG_STATE_HOME"] = os.path.join(work, "state")
    failures = []
    try:
        paths = []
        for i in range(COPIES):
            path = os.path.join(work, "%03d-%s" % (i, os.path.basename(sources[i % len(sources)])))
            shutil.copyfile(sources[i % len(sources)], path)
            paths.append(path)
        cover = os.path.join(work, "cover.png")
        with open(cover, "wb") as f:
            ihdr = (16).to_bytes(4, "big") * 2 + bytes([8, 2, 0, 0, 0])
            chunk = lambda kind, data: (len(data).to_bytes(4, "big") + kind + data
                                        + zlib.crc32(kind + data).to_bytes(4, "big"))
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
                    + chunk(b"IDAT", zlib.compress(bytes(16 * 49))) + chunk(b"IEND", b""))
        commands = [["set", "--v2", "Album2=历史记录", "--v1", "Year=2027"], ["cover", "set", cover]]
        for command in commands:
            before = read_all(paths)
            done = run(cli, *command, *paths)
            after = read_all(paths)
            changed = sum(a != b for a, b in zip(after, before))
            if changed < COPIES // 2:
                failures.append("%s changed only %d files: %s" % (command[0], changed, done.stderr.decode()[:300]))
            for name, expected in (("undo", before), ("redo", after), ("undo", before)):
                result = run(cli, name)
                now = read_all(paths)
                wrong = [os.path.basename(p) for p, n, e in zip(paths, now, expected) if n != e]
                if result.returncode != 0 or wrong:
                    failures.append("%s of %s: exit %d, %d files not as expected %s %s" % (
                        name, command[0], result.returncode, len(wrong), wrong[:5], result.stderr.decode()[:300]))
            run(cli, "redo")  # the next command starts from this one's result
    finally:
        shutil.rmtree(work)
    for failure in failures:
        print("FAIL", failure)
    print("%d commands over %d files written by other programs undone and redone" % (2, COPIES))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
