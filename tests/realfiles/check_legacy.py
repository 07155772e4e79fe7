"""Legacy text in real files: ID3v1 tags in Big5 and Shift-JIS (bytes made by
iconv, written by id3v2) read by `varnel-cli --legacy-encoding NAME info`
as the code page's own decoder reads them, and kept byte for byte by a save
of another value; Latin-1 frames holding UTF-8 (written by mutagen with
encoding 0) shown as UTF-8 under every setting.

    check_legacy.py VARNEL_CLI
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

# (setting, iconv's name, Python's codec, title, artist)
LEGACY = [
    ("big5", "BIG5", "cp950", "七里香", "周杰倫"),
    ("shift_jis", "SHIFT_JIS", "cp932", "さくら", "宇多田ヒカル"),
    ("cp949", "CP949", "cp949", "소녀시대", "아이유"),
    ("gb18030", "GB18030", "gb18030", "月亮代表我的心", "邓丽君"),
]


def iconv(text, name):
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", name], input=text.encode("utf-8"),
                          capture_output=True, check=True).stdout


def info(cli, path, *options):
    out = subprocess.run([cli, *options, "info", path], capture_output=True, check=True).stdout
    return json.loads(out)


def v1_field(path, offset, width, codec):
    """What the code page's own decoder reads in the file's ID3v1 field."""
    with open(path, "rb") as f:
        block = f.read()[-128:]
    return block[offset:offset + width].split(b"\0")[0].strip().decode(codec)


def main():
    cli = sys.argv[1]
    rep = Report("realfiles legacy")
    work = tempfile.mkdtemp(prefix="varnel-legacy-")
    try:
        wav = os.path.join(work, "a.wav")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=d=1", wav], check=True)
        plain = os.path.join(work, "plain.mp3")
        subprocess.run(["lame", "--quiet", "-b", "128", wav, plain], check=True)

        for setting, iconv_name, codec, title, artist in LEGACY:
            path = os.path.join(work, setting + ".mp3")
            shutil.copy(plain, path)
            subprocess.run(["id3v2", "-1", "-t", iconv(title, iconv_name), "-a", iconv(artist, iconv_name), path],
                           check=True)
            rep.check(setting, "title as the code page reads it", v1_field(path, 3, 30, codec), title)
            got = info(cli, path, "--legacy-encoding", setting)
            rep.check(setting, "info title", got["Title"], v1_field(path, 3, 30, codec), "Python " + codec)
            rep.check(setting, "info artist", got["Artist"], v1_field(path, 33, 30, codec), "Python " + codec)
            if setting in ("big5", "shift_jis"):
                rep.check(setting, "info title with auto", info(cli, path, "--legacy-encoding", "auto")["Title"],
                          title)
            with open(path, "rb") as f:
                before = f.read()[-128:]
            code = subprocess.run([cli, "--legacy-encoding", setting, "set", "--v1", "Album=" + title, path],
                                  capture_output=True).returncode
            rep.check(setting, "set exit", code, 0)
            with open(path, "rb") as f:
                after = f.read()[-128:]
            rep.check(setting, "untouched title and artist bytes", after[3:63] == before[3:63], True)
            rep.check(setting, "new album as the code page reads it", v1_field(path, 63, 30, codec), title,
                      "Python " + codec)

        # UTF-8 bytes in encoding-0 frames, as some Linux tools leave them.
        path = os.path.join(work, "utf8-in-latin1.mp3")
        shutil.copy(plain, path)
        tags = id3.ID3()
        tags.add(id3.TIT2(encoding=0, text="周杰伦 - 晴天".encode("utf-8").decode("latin-1")))
        tags.add(id3.TPE1(encoding=0, text="Beyoncé".encode("utf-8").decode("latin-1")))
        tags.save(path, v2_version=3)
        frames = id3.ID3(path)
        rep.check("utf8-in-latin1", "mutagen frame encoding", frames["TIT2"].encoding, 0)
        for setting in ("gbk", "big5", "cp1252", "auto"):
            got = info(cli, path, "--legacy-encoding", setting)
            theirs = str(frames["TIT2"]).encode("latin-1").decode("utf-8")
            rep.check("utf8-in-latin1", setting + " title2", got["Title2"], theirs, "mutagen's bytes as UTF-8")
            rep.check("utf8-in-latin1", setting + " artist2", got["Artist2"], "Beyoncé")
        code = subprocess.run([cli, "set", "--v2", "Album2=x", path], capture_output=True).returncode
        rep.check("utf8-in-latin1", "set exit", code, 0)
        after = id3.ID3(path)
        rep.check("utf8-in-latin1", "title frame kept byte for byte",
                  (after["TIT2"].encoding, str(after["TIT2"])), (0, str(frames["TIT2"])))
    finally:
        shutil.rmtree(work)
    return rep.finish()


if __name__ == "__main__":
    sys.exit(main())
