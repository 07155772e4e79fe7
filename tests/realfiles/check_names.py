"""A folder of 200 well-named files without tags: varnel-cli reads their tags
from the names (mutagen reads back what it wrote), renames them by the tags
(the plan first), and undoes the rename: every name and every byte of the
audio is as before.

    check_names.py VARNEL_CLI
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from report import Report  # noqa: E402

from mutagen import id3  # noqa: E402

COUNT = 200
ARTISTS = ["王菲", "Singer", "張學友", "Band & Co"]


def audio_part(path):
    """The bytes between the ID3v2 tag and the ID3v1 block."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:3] == b"ID3":
        size = 0
        for b in data[6:10]:
            size = size * 128 + b
        data = data[10 + size:].lstrip(b"\0")
    if len(data) >= 128 and data[-128:-125] == b"TAG":
        data = data[:-128]
    return data


def main():
    cli = sys.argv[1]
    rep = Report("realfiles names")
    work = tempfile.mkdtemp(prefix="varnel-names-")
    os.environ["XDG_STATE_HOME"] = os.path.join(work, "state")
    try:
        wav = os.path.join(work, "a.wav")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=d=1", wav], check=True)
        plain = os.path.join(work, "plain.mp3")
        subprocess.run(["lame", "--quiet", "-b", "96", wav, plain], check=True)
        folder = os.path.join(work, "专辑")
        os.mkdir(folder)
        names = {}
        for i in range(1, COUNT + 1):
            artist, title = ARTISTS[i % len(ARTISTS)], f"春天海洋 {i}"
            name = f"{i:03d} {artist} - {title}.mp3"
            shutil.copy(plain, os.path.join(folder, name))
            names[name] = (artist, title, f"{i:03d}")
        audio = audio_part(plain)
        files = sorted(os.path.join(folder, n) for n in names)

        def listing():
            return sorted(os.listdir(folder))

        proc = subprocess.run([cli, "tag-from-name", "--mask", "%3/%7 %1 - %2", "--v1", "--v2", *files],
                              capture_output=True)
        rep.check("tag-from-name", "exit", proc.returncode, 0)
        for path in files:
            artist, title, track = names[os.path.basename(path)]
            tags = id3.ID3(path)
            rep.check(path, "TPE1", str(tags.get("TPE1")), artist, "mutagen")
            rep.check(path, "TIT2", str(tags.get("TIT2")), title, "mutagen")
            rep.check(path, "TALB", str(tags.get("TALB")), "专辑", "mutagen")
            rep.check(path, "TRCK", str(tags.get("TRCK")), track, "mutagen")
            rep.check(path, "audio", audio_part(path) == audio, True)

        # By the tags back to the names they came from: the plan changes none.
        proc = subprocess.run([cli, "rename", "--dry-run", "--mask", "%7 %1 - %2", "--track-format", "XXX", *files],
                              capture_output=True)
        statuses = {json.loads(line)["status"] for line in proc.stdout.decode().splitlines()}
        rep.check("rename --dry-run", "statuses", sorted(statuses), ["unchanged"])
        before = {path: open(path, "rb").read() for path in files}

        proc = subprocess.run([cli, "rename", "--mask", "%2 - %1", *files], capture_output=True)
        rep.check("rename", "exit", proc.returncode, 0)
        renamed = listing()
        rep.check("rename", "names", len(set(renamed) & set(names)), 0)
        rep.check("rename", "count", len(renamed), COUNT)

        proc = subprocess.run([cli, "rename", "--undo"], capture_output=True)
        rep.check("rename --undo", "exit", proc.returncode, 0)
        rep.check("rename --undo", "names", listing(), sorted(names))
        for path in files:
            with open(path, "rb") as f:
                rep.check(path, "bytes after undo", f.read() == before[path], True)
            rep.check(path, "audio after undo", audio_part(path) == audio, True)
    finally:
        shutil.rmtree(work)
    return rep.finish()


if __name__ == "__main__":
    sys.exit(main())
