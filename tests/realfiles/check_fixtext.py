"""Legacy and mojibake tags repaired by varnel-cli fix-text, then read by
mutagen, kid3-cli and ffprobe: each shows the right text, from frames that
are now Unicode; every other frame, the ID3v1 bytes left alone, the audio and
the decoded audio stay as they were. A second run finds nothing to repair.
convert-chinese then turns the repaired text into Traditional Chinese by
phrase, and the three peers read that.

    check_fixtext.py VARNEL_CLI
"""

import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixtures import tiny_png  # noqa: E402
from report import Report  # noqa: E402

from mutagen import id3  # noqa: E402

RIGHT = {"title": "周杰伦", "artist": "七里香", "album": "周杰伦", "comment": "夜曲"}
TRADITIONAL = {"title": "周杰倫", "artist": "七里香", "album": "周杰倫", "comment": "夜曲"}


def latin1_of(raw):
    """What mutagen must be given to write `raw` bytes into an encoding-0 frame."""
    return raw.decode("latin1")


def id3v1(title, artist):
    def field(value, width):
        return value[:width].ljust(width, b"\0")
    return b"TAG" + field(title, 30) + field(artist, 30) + field(b"", 30) + b"2004" + field(b"", 30) + bytes([255])


def audio_between_tags(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[-128:-125] == b"TAG":
        data = data[:-128]
    if data[:3] == b"ID3":
        size = 0
        for b in data[6:10]:
            size = size * 128 + b
        data = data[10 + size:].lstrip(b"\0")
    return hashlib.sha256(data).hexdigest()


def decoded_md5(path):
    return subprocess.run(["ffmpeg", "-loglevel", "error", "-i", path, "-map", "0:a", "-f", "md5", "-"],
                          capture_output=True, check=True).stdout


def kid3_values(path):
    values = []
    for field in ("title", "artist", "album", "comment"):
        got = subprocess.run(["kid3-cli", "-c", f"get {field} 2", path], capture_output=True, check=True)
        values.append(got.stdout.decode("utf-8").strip())
    return dict(zip(("title", "artist", "album", "comment"), values))


def ffprobe_values(path):
    out = subprocess.run(["ffprobe", "-loglevel", "error", "-show_entries", "format_tags", "-of", "json", path],
                         capture_output=True, check=True).stdout
    tags = json.loads(out)["format"].get("tags", {})
    return {key: tags.get(key, "") for key in RIGHT}


def mutagen_values(tags):
    comments = [c for c in tags.getall("COMM") if c.desc == ""]
    return {"title": str(tags["TIT2"]), "artist": str(tags["TPE1"]), "album": str(tags["TALB"]),
            "comment": str(comments[0]) if comments else ""}


def make_cases(work, plain):
    cases = {}
    # Tags of mutagen: legacy bytes in encoding-0 frames, mojibake saved as Unicode.
    for version in (3, 4):
        path = os.path.join(work, f"mutagen_v2{version}.mp3")
        shutil.copyfile(plain, path)
        tags = id3.ID3()
        tags.add(id3.TIT2(encoding=0, text=latin1_of("周杰伦".encode("gbk"))))
        tags.add(id3.TPE1(encoding=0, text=latin1_of("七里香".encode("utf-8"))))
        tags.add(id3.TALB(encoding=1, text="ÖÜ½ÜÂ×"))  # GBK bytes once read as Latin-1
        tags.add(id3.COMM(encoding=1, lang="chi", desc="", text="å¤œæ›²"))  # UTF-8 read as Windows-1252
        tags.add(id3.TXXX(encoding=1, desc="key", text=["值"]))
        tags.add(id3.TCOM(encoding=0, text="Beyonc\xe9"))  # Latin-1 that is meant
        tags.add(id3.APIC(encoding=0, mime="image/png", type=3, desc="cover", data=tiny_png()))
        tags.save(path, v2_version=version)
        with open(path, "ab") as f:
            f.write(id3v1("夜曲".encode("big5"), b"\xff\xfe\x81"))
        cases[path] = {"v1 title": "夜曲".encode("gbk"), "v1 artist": b"\xff\xfe\x81"}
    # What old tools leave: id3v2 writes the bytes it is given into both tags.
    path = os.path.join(work, "id3v2_tool.mp3")
    shutil.copyfile(plain, path)
    subprocess.run([b"id3v2", b"-t", "周杰伦".encode("gbk"), b"-a", "七里香".encode("gbk"),
                    b"-A", "周杰伦".encode("gbk"), b"-c", "夜曲".encode("gbk"), path.encode()],
                   capture_output=True, check=True)
    cases[path] = {"v1 title": "周杰伦".encode("gbk"), "v1 artist": "七里香".encode("gbk")}
    return cases


def main():
    cli = sys.argv[1]
    rep = Report("realfiles fix-text")
    work = tempfile.mkdtemp(prefix="varnel-fixtext-")
    try:
        wav = os.path.join(work, "a.wav")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=d=2", wav], check=True)
        plain = os.path.join(work, "plain.mp3")
        subprocess.run(["lame", "--quiet", "-b", "128", wav, plain], check=True)

        for path, v1 in make_cases(work, plain).items():
            name = os.path.basename(path)
            before = id3.ID3(path)
            audio, decoded = audio_between_tags(path), decoded_md5(path)
            run = subprocess.run([cli, "fix-text", path], capture_output=True)
            rep.check(name, "fix-text", (run.returncode, run.stdout.decode()), (0, path + ": ok\n"))

            after = id3.ID3(path)
            rep.check(name, "mutagen values", mutagen_values(after), RIGHT)
            rep.check(name, "frames now Unicode",
                      [f.encoding for f in (after["TIT2"], after["TPE1"], after["TALB"])], "no Latin-1",
                      ok=all(e != id3.Encoding.LATIN1 for e in
                             (after["TIT2"].encoding, after["TPE1"].encoding, after["TALB"].encoding)))
            rep.check(name, "kid3-cli values", kid3_values(path), RIGHT)
            rep.check(name, "ffprobe values", ffprobe_values(path), RIGHT)
            for key in ("TXXX:key", "TCOM", "APIC:cover"):
                if key in before:
                    rep.check(name, key + " kept", after[key] == before[key], True)
            with open(path, "rb") as f:
                block = f.read()[-128:]
            rep.check(name, "ID3v1 title", block[3:33].rstrip(b"\0"), v1["v1 title"])
            rep.check(name, "ID3v1 artist", block[33:63].rstrip(b"\0"), v1["v1 artist"])
            rep.check(name, "audio bytes", audio_between_tags(path), audio)
            rep.check(name, "decoded audio", decoded_md5(path), decoded)
            again = subprocess.run([cli, "fix-text", "--dry-run", path], capture_output=True)
            rep.check(name, "nothing left to repair", (again.returncode, again.stdout), (0, b""))

            fields = "Title2,Artist2,Album2,Comment2"
            run = subprocess.run([cli, "convert-chinese", "--to", "taiwan", "--fields", fields, path],
                                 capture_output=True)
            rep.check(name, "convert-chinese", (run.returncode, run.stdout.decode()), (0, path + ": ok\n"))
            for reader, values in (("mutagen", mutagen_values(id3.ID3(path))), ("kid3-cli", kid3_values(path)),
                                   ("ffprobe", ffprobe_values(path))):
                rep.check(name, reader + " after convert-chinese", values, TRADITIONAL)
            rep.check(name, "decoded audio after convert-chinese", decoded_md5(path), decoded)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return rep.finish()


if __name__ == "__main__":
    sys.exit(main())
