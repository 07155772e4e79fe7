"""Makes the benchmark corpus: N files of one minute, alternately 128 kbit/s
CBR and -V2 VBR (lame), each with an ID3v1 tag and a padded ID3v2.3 tag
written by mutagen, every fourth with a 200 KB cover.

The audio is encoded once and every tag variant is written by mutagen once;
each file is then a copy of its variant with its number put into the title
and artist, so 2,000 files take seconds, not minutes.

    make_corpus.py OUTDIR N
"""

import array
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

from mutagen import id3

PLACEHOLDER = "#####"


def write_wav(path, seconds=60, rate=44100):
    one = array.array("h")
    seed = 1
    for i in range(rate):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        v = int(6000 * math.sin(2 * math.pi * 330 * i / rate) + 3000 * math.sin(2 * math.pi * 523 * i / rate))
        v += (seed >> 16) % 2000 - 1000
        one.extend((v, v // 2))
    pcm = one.tobytes() * seconds
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, rate, rate * 4, 4, 16))
        f.write(b"data" + struct.pack("<I", len(pcm)) + pcm)


def cover(size):
    pattern = b"\xff\xd8\xff\xe0\x00\x10JFIF\x00" + bytes(range(256))
    return (pattern * (size // len(pattern) + 1))[:size]


def make_variant(audio, path, with_cover):
    shutil.copyfile(audio, path)
    tags = id3.ID3()
    tags.add(id3.TIT2(encoding=1, text=f"晴天 Title {PLACEHOLDER}"))
    tags.add(id3.TPE1(encoding=1, text=f"周杰伦 Artist {PLACEHOLDER}"))
    tags.add(id3.TALB(encoding=1, text="叶惠美"))
    tags.add(id3.TYER(encoding=0, text="2003"))
    tags.add(id3.TRCK(encoding=0, text="3/10"))
    tags.add(id3.TCON(encoding=0, text="Pop"))
    tags.add(id3.COMM(encoding=1, lang="chi", desc="", text="注释"))
    if with_cover:
        tags.add(id3.APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=cover(200 * 1024)))
    tags.save(path, v1=0, v2_version=3, padding=lambda info: 2048)
    # The ID3v1 tag in ASCII, which the rename mask "%1 - %2" reads.
    v1 = b"TAG"
    for text, width in ((f"Title {PLACEHOLDER}", 30), (f"Artist {PLACEHOLDER}", 30), ("Album", 30),
                        ("2003", 4), ("comment", 28)):
        raw = text.encode("ascii")
        v1 += raw + b"\x00" * (width - len(raw))
    v1 += b"\x00\x03" + bytes([13])
    with open(path, "ab") as f:
        f.write(v1)
    with open(path, "rb") as f:
        return f.read()


def main():
    outdir, n = sys.argv[1], int(sys.argv[2])
    os.makedirs(outdir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="varnel-corpus-")
    try:
        wav = os.path.join(work, "a.wav")
        write_wav(wav)
        audio = {}
        for name, opts in (("cbr", ["-b", "128"]), ("vbr", ["-V2"])):
            audio[name] = os.path.join(work, name + ".mp3")
            subprocess.run(["lame", "--quiet", *opts, wav, audio[name]], check=True)
        variants = {}
        for kind in ("cbr", "vbr"):
            for with_cover in (False, True):
                variants[kind, with_cover] = make_variant(audio[kind], os.path.join(work, "v.mp3"), with_cover)
        marks = [(PLACEHOLDER.encode("utf-16-le")), PLACEHOLDER.encode("ascii")]
        for i in range(n):
            data = variants["cbr" if i % 2 == 0 else "vbr", i % 4 == 3]
            number = f"{i:05d}"
            data = data.replace(marks[0], number.encode("utf-16-le")).replace(marks[1], number.encode("ascii"))
            with open(os.path.join(outdir, f"track{i:05d}.mp3"), "wb") as f:
                f.write(data)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
