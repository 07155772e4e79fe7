#!/usr/bin/env python3
"""Makes the small files of every format that the tests of the formats unit
read: audio encoded by ffmpeg, text tags in Chinese and emoji, a cover
picture, legacy GBK bytes where a format lets them in, and an APE file whose
stream header is built by hand (Debian has no APE encoder).

    make_fixtures.py OUT_DIR

Files: flac.flac, id3.flac (an ID3v2 tag in front of the stream), gbk.flac,
vorbis.ogg, gbk.ogg, opus.opus, aac.m4a, alac.m4a, wavpack.wv, ape.ape, and
cover.png (the picture each of them holds).
"""

import base64
import os
import struct
import subprocess
import sys
import zlib

from mutagen.apev2 import APEv2, APEValue, BINARY
from mutagen.flac import Picture
from mutagen.oggopus import OggOpus
from mutagen.oggvorbis import OggVorbis

TITLE = "测试标题 🎵"
ARTIST = "周杰伦"
ALBUM = "专辑 Album ✨"
GBK_ARTIST = "王菲".encode("gbk")


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\x00" + b"\x80\x40\x20" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def ffmpeg(out, codec, metadata, extra_inputs=(), extra=()):
    args = [b"ffmpeg", b"-v", b"error", b"-y", b"-f", b"lavfi", b"-i",
            b"sine=frequency=440:sample_rate=44100:duration=0.5", *extra_inputs, b"-ac", b"2", *codec]
    for key, value in metadata.items():
        args += [b"-metadata", key.encode() + b"=" + (value if isinstance(value, bytes) else value.encode())]
    subprocess.run(args + list(extra) + [out.encode()], check=True)


def text_tags(**more):
    tags = {"title": TITLE, "artist": ARTIST, "album": ALBUM, "date": "2024", "track": "3",
            "genre": "流行", "comment": "备注", "composer": "作曲者", "x-varnel-other": "保留 🔒"}
    tags.update(more)
    return tags


def picture_block(cover):
    p = Picture()
    p.type = 3
    p.mime = "image/png"
    p.desc = "封面"
    p.width, p.height, p.depth = 4, 3, 24
    p.data = cover
    return p


def id3v2_in_front(data):
    text = b"\x03" + "ID3 前置".encode() + b"\x00"  # a UTF-8 TIT2 of version 2.4
    frame = b"TIT2" + bytes([0, 0, 0, len(text)]) + b"\x00\x00" + text
    size = len(frame)
    synchsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    return b"ID3\x04\x00\x00" + synchsafe + frame + data


def ape_stream():
    """A Monkey's Audio descriptor and header (version 3.99) in front of
    frame bytes that are never decoded: TagLib reads only the header."""
    frame_data = bytes(range(256)) * 8
    descriptor = b"MAC " + struct.pack("<HH", 3990, 0) + struct.pack("<IIIIIII", 52, 24, 4, 0, len(frame_data), 0, 0)
    descriptor += b"\x11" * 16
    header = struct.pack("<HHIIIHHI", 2000, 0, 73728, 22050, 1, 16, 2, 44100)
    seek_table = struct.pack("<I", 52 + 24 + 4)
    return descriptor + header + seek_table + frame_data


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    path = lambda name: os.path.join(out, name)
    cover = png(4, 3)
    with open(path("cover.png"), "wb") as f:
        f.write(cover)
    pic_input = [b"-i", path("cover.png").encode()]
    attach = [b"-map", b"0", b"-map", b"1", b"-c:v", b"copy", b"-disposition:v", b"attached_pic",
              b"-metadata:s:v", b"comment=Cover (front)"]

    ffmpeg(path("flac.flac"), [b"-c:a", b"flac", b"-sample_fmt", b"s16"], text_tags(), pic_input, attach)
    with open(path("flac.flac"), "rb") as f:
        flac = f.read()
    with open(path("id3.flac"), "wb") as f:
        f.write(id3v2_in_front(flac))
    ffmpeg(path("gbk.flac"), [b"-c:a", b"flac"], {"title": TITLE, "artist": GBK_ARTIST})

    block = base64.b64encode(picture_block(cover).write()).decode()
    for name, codec, kind in (("vorbis.ogg", b"libvorbis", OggVorbis), ("opus.opus", b"libopus", OggOpus)):
        ffmpeg(path(name), [b"-c:a", codec], text_tags())
        f = kind(path(name))
        f["METADATA_BLOCK_PICTURE"] = [block]
        f.save()
    ffmpeg(path("gbk.ogg"), [b"-c:a", b"libvorbis"], {"title": TITLE, "artist": GBK_ARTIST})

    for name, codec in (("aac.m4a", b"aac"), ("alac.m4a", b"alac")):
        ffmpeg(path(name), [b"-c:a", codec], text_tags(), pic_input, attach)

    ffmpeg(path("wavpack.wv"), [b"-c:a", b"wavpack"], {})
    with open(path("ape.ape"), "wb") as f:
        f.write(ape_stream())
    for name in ("wavpack.wv", "ape.ape"):
        tag = APEv2()
        for key, value in (("Title", TITLE), ("Artist", ARTIST), ("Album", ALBUM), ("Year", "2024"), ("Track", "3"),
                           ("Genre", "流行"), ("Comment", "备注"), ("Composer", "作曲者"), ("X-Varnel-Other", "保留 🔒")):
            tag[key] = value
        tag["Cover Art (Front)"] = APEValue("封面.png".encode() + b"\x00" + cover, BINARY)
        tag.save(path(name))


if __name__ == "__main__":
    main()
