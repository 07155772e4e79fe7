"""Pictures set and removed by varnel-cli, read back by mutagen byte for byte
and seen by kid3-cli; info's pictures agree with mutagen's; every other frame
and the audio stay as they were.

    check_cover.py VARNEL_CLI
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fixtures import cover_bytes, tiny_png  # noqa: E402
from report import Report  # noqa: E402

from mutagen import id3  # noqa: E402


def png(width, height):
    raw = b"".join(b"\0" + b"\x10\x20\x30" * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def jpeg(width, height, size):
    """A whole JPEG: APP0, SOF0, one scan of `size` bytes of picture-like data
    (an FF in it coded as FF 00, as an encoder writes it) and EOI."""
    app0 = b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0"
    sof = b"\x08" + struct.pack(">HH", height, width) + b"\x01\x01\x11\0"
    sos = b"\x01\x01\0\0\x3f\0"
    return (b"\xff\xd8\xff\xe0" + struct.pack(">H", len(app0) + 2) + app0 + b"\xff\xc0"
            + struct.pack(">H", len(sof) + 2) + sof + b"\xff\xda" + struct.pack(">H", len(sos) + 2) + sos
            + cover_bytes(size).replace(b"\xff", b"\xff\x00") + b"\xff\xd9")


def audio_after_tag(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:3] != b"ID3":
        return data
    size = 0
    for b in data[6:10]:
        size = size * 128 + b
    return data[10 + size:].lstrip(b"\0")


def decoded_md5(path):
    return subprocess.run(["ffmpeg", "-loglevel", "error", "-i", path, "-map", "0:a", "-f", "md5", "-"],
                          capture_output=True, check=True).stdout


def kid3_pictures(path):
    out = subprocess.run(["kid3-cli", "-c", "get", path], capture_output=True, check=True).stdout.decode()
    # kid3-cli pads its columns with spaces.
    return [" ".join(line.split("Picture:", 1)[1].split()) for line in out.splitlines() if "Picture:" in line]


def main():
    cli = sys.argv[1]
    rep = Report("realfiles cover")
    work = tempfile.mkdtemp(prefix="varnel-cover-")
    try:
        wav = os.path.join(work, "a.wav")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=d=2", wav], check=True)
        plain = os.path.join(work, "plain.mp3")
        subprocess.run(["lame", "--quiet", "-b", "128", wav, plain], check=True)

        big = jpeg(3000, 2000, 3 * 1024 * 1024)
        front, other = os.path.join(work, "front.png"), os.path.join(work, "big.jpg")
        with open(front, "wb") as f:
            f.write(png(40, 30))
        with open(other, "wb") as f:
            f.write(big)

        # Files whose tags mutagen wrote: 2.4 and 2.3, pictures of every text encoding.
        cases = {}
        for version in (3, 4):
            for encoding in ((0, 1) if version == 3 else (0, 1, 2, 3)):
                name = f"v2{version}_enc{encoding}.mp3"
                path = os.path.join(work, name)
                shutil.copyfile(plain, path)
                tags = id3.ID3()
                tags.add(id3.TIT2(encoding=encoding, text="歌名" if encoding else "Song"))
                tags.add(id3.APIC(encoding=encoding, mime="image/png", type=3,
                                  desc="旧封面" if encoding else "old", data=tiny_png()))
                tags.add(id3.APIC(encoding=encoding, mime="image/jpeg", type=4, desc="back", data=jpeg(7, 5, 100)))
                tags.add(id3.TXXX(encoding=encoding, desc="key", text=["value"]))
                tags.save(path, v2_version=version)
                cases[name] = path

        for name, path in cases.items():
            before = id3.ID3(path)
            audio, decoded = audio_after_tag(path), decoded_md5(path)
            info = json.loads(subprocess.run([cli, "info", path], capture_output=True).stdout)["Pictures"]
            rep.check(name, "info pictures before",
                      [(p["type"], p["mime"], p["description"], p["bytes"]) for p in info],
                      [(p.type, p.mime, p.desc, len(p.data)) for p in before.getall("APIC")])
            rep.check(name, "info size of the back cover", (info[1]["width"], info[1]["height"]), (7, 5))

            code = subprocess.run([cli, "cover", "set", "--description", "新封面", front, path],
                                  capture_output=True).returncode
            rep.check(name, "cover set exit", code, 0)
            code = subprocess.run([cli, "cover", "set", "--type", "8", other, path], capture_output=True).returncode
            rep.check(name, "cover set --type 8 exit", code, 0)
            after = id3.ID3(path)
            pictures = {p.type: p for p in after.getall("APIC")}
            rep.check(name, "front cover bytes", pictures[3].data == png(40, 30), True)
            rep.check(name, "front cover", (pictures[3].mime, pictures[3].desc), ("image/png", "新封面"))
            rep.check(name, "big picture bytes", pictures[8].data == big and pictures[8].mime == "image/jpeg", True)
            rep.check(name, "back cover kept", (pictures[4].desc, pictures[4].data),
                      ("back", before.getall("APIC")[1].data))
            rep.check(name, "other frames", (str(after["TIT2"]), after.getall("TXXX")[0].text),
                      (str(before["TIT2"]), before.getall("TXXX")[0].text))
            rep.check(name, "audio bytes", audio_after_tag(path) == audio, True)
            rep.check(name, "decoded audio", decoded_md5(path), decoded)
            seen = kid3_pictures(path)
            rep.check(name, "kid3-cli pictures", seen, "three, the new front cover and the old back cover",
                      ok=sorted(seen) == sorted(["Cover (front) 新封面", "Cover (back) back", "Artist/performer"]))
            info = json.loads(subprocess.run([cli, "info", path], capture_output=True).stdout)["Pictures"]
            rep.check(name, "info of the big picture", [(p["bytes"], p["width"], p["height"]) for p in info
                                                        if p["type"] == 8], [(len(big), 3000, 2000)])

            out = os.path.join(work, name + ".png")
            code = subprocess.run([cli, "cover", "export", path, out], capture_output=True).returncode
            with open(out, "rb") as f:
                rep.check(name, "export", (code, f.read() == png(40, 30)), (0, True))

            subprocess.run([cli, "cover", "remove", "--type", "4", path], capture_output=True, check=True)
            rep.check(name, "remove --type 4", sorted(p.type for p in id3.ID3(path).getall("APIC")), [3, 8])
            subprocess.run([cli, "cover", "remove", path], capture_output=True, check=True)
            rep.check(name, "remove all", id3.ID3(path).getall("APIC"), [])
            rep.check(name, "kid3-cli after remove", kid3_pictures(path), [])
            rep.check(name, "title after remove", str(id3.ID3(path)["TIT2"]), str(before["TIT2"]))
            rep.check(name, "decoded audio after remove", decoded_md5(path), decoded)

        # Images a real encoder wrote are whole; cut short, they are refused and the song is left as it was.
        song = os.path.join(work, "song.mp3")
        shutil.copyfile(plain, song)
        for image, options in (("real.jpg", []), ("gray.jpg", ["-pix_fmt", "gray"]), ("real.png", []),
                               ("alpha.png", ["-pix_fmt", "rgba"])):
            path = os.path.join(work, image)
            subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=s=96x64:d=1", "-frames:v",
                            "1", *options, path], check=True)
            with open(path, "rb") as f:
                whole = f.read()
            code = subprocess.run([cli, "cover", "set", path, song], capture_output=True).returncode
            rep.check(image, "whole image set", code, 0)
            with open(song, "rb") as f:
                before = f.read()
            for cut in (len(whole) // 2, len(whole) - 1):
                with open(path, "wb") as f:
                    f.write(whole[:cut])
                proc = subprocess.run([cli, "cover", "set", path, song], capture_output=True)
                with open(song, "rb") as f:
                    untouched = f.read() == before
                rep.check(image, f"cut to {cut} bytes", (proc.returncode, untouched, b"cut short" in proc.stderr),
                          (1, True, True))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return rep.finish()


if __name__ == "__main__":
    sys.exit(main())
