"""Builds a matrix of real MP3 files made by other programs.

The audio comes from Debian's `lame`; the tags from python3-mutagen, eyeD3 and
id3v2, plus a few tags built by hand where no tool writes the layout (ID3v2.2,
unsynchronisation, extended headers, footers, damaged size fields). Every file
gets an entry in manifest.json saying how it was made and what the checks may
expect of it beyond what the other programs report.

Run with Debian's /usr/bin/python3 (mutagen must be importable):
    fixtures.py OUTDIR
"""

import array
import concurrent.futures
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

from mutagen import id3
from mutagen.apev2 import APEv2

# Values with Chinese text, as a Chinese user's collection holds them.
ZH = {
    "title": "晴天",
    "artist": "周杰伦",
    "album": "叶惠美",
    "comment": "中文注释，含标点。",
    "lyric": "故事的小黄花\n从出生那年就飘着",
    "composer": "周杰伦",
    "publisher": "阿尔发音乐",
}
# Characters outside CP936, to see them survive as UTF-16.
NON_CP936 = "Ünïcødé ☃ 𝄞 한국어"


# --------------------------------------------------------------------------
# audio


def tone_samples(rate, channels, seconds, freq=440.0):
    """Signed 16-bit PCM: a tone with a little deterministic noise."""
    period = []
    seed = 12345
    for i in range(rate):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = (seed >> 16) % 1500 - 750
        period.append(int(7000 * math.sin(2 * math.pi * freq * i / rate)) + noise)
    one_second = array.array("h", [v for v in period for _ in range(channels)]).tobytes()
    whole, part = divmod(int(rate * seconds), rate)
    return one_second * whole + one_second[: part * channels * 2]


def write_wav(path, rate, channels, seconds):
    pcm = tone_samples(rate, channels, seconds)
    header = b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * channels * 2, channels * 2, 16)
    header += b"data" + struct.pack("<I", len(pcm))
    with open(path, "wb") as f:
        f.write(header)
        f.write(pcm)


# name: (sampling rate, channels, seconds, lame options, facts the checks expect)
# The facts that mutagen does not report (copyright, original, emphasis) come
# from the options given to lame.
AUDIO = {
    "cbr128_info": (44100, 2, 4, ["-b", "128"], {}),
    "cbr128_plain": (44100, 2, 4, ["-b", "128", "-t"], {}),
    "vbr_v2": (44100, 2, 4, ["-V2"], {"IsVBR": True}),
    "abr96": (44100, 2, 4, ["--abr", "96", "--resample", "44.1"], {"IsVBR": True}),
    "cbr192_48k_stereo": (48000, 2, 3, ["-b", "192", "-m", "s"], {}),
    "cbr64_32k_mono": (32000, 1, 3, ["-b", "64", "-m", "m"], {}),
    "mpeg2_22k_mono": (22050, 1, 3, ["-b", "32", "-m", "m"], {}),
    "mpeg2_24k_vbr": (24000, 2, 3, ["-V5"], {"IsVBR": True}),
    "mpeg2_16k_plain": (16000, 2, 3, ["-b", "24", "-t", "--resample", "16"], {}),
    "mpeg25_8k_mono": (8000, 1, 3, ["-b", "16", "-m", "m"], {}),
    "mpeg25_11k_vbr": (11025, 1, 3, ["-V6", "-m", "m"], {"IsVBR": True}),
    "mpeg25_12k_stereo": (12000, 2, 3, ["-b", "32", "-m", "s", "-t"], {}),
    "flags_dual": (44100, 2, 3, ["-b", "160", "-m", "d", "-t", "-p", "-c", "-o", "-e", "5"],
                   {"HasCRC": True, "IsCopyrighted": True, "IsOriginal": False, "Emphasis": "50/15 ms"}),
    "long_v25_vbr": (8000, 1, 31 * 60 + 20, ["-V9", "-m", "m"], {"IsVBR": True}),
    # Lengths whose bit rate the whole seconds got wrong (1.93 s showed 250
    # kbit/s, 8 s 129, half a second 0 and 0 frames).
    "cbr128_js_1_93s": (44100, 2, 1.93, ["-b", "128", "-m", "j"], {}),
    "cbr128_half_second": (44100, 2, 0.5, ["-b", "128"], {}),
    "cbr128_8s": (44100, 2, 8, ["-b", "128"], {}),
    # VBR without a Xing header: counted frame by frame.
    "vbr_v2_noxing": (44100, 2, 4, ["-V2", "-t"], {"IsVBR": True}),
    # Long enough that a copy cut to 50 KB holds far fewer frames than its header says.
    "vbr_v2_20s": (44100, 2, 20, ["-V2"], {"IsVBR": True}),
    "cbr128_20s": (44100, 2, 20, ["-b", "128"], {}),
}
# Made from the frames of a short encoding (long_mpeg1_from_frames).
FRAME_COPIES = {"long_mpeg1_cbr": (44100, 1, 1900, ["-b", "32"], {})}
# The same for audio that ffmpeg encodes and muxes: its Info/Xing frame says
# stereo and not original in front of joint-stereo, original frames.
FFMPEG_AUDIO = {
    "ff_cbr128_js": (44100, 2, 3, ["-c:a", "libmp3lame", "-b:a", "128k", "-joint_stereo", "1"], {}),
    "ff_vbr_q2": (44100, 2, 4, ["-c:a", "libmp3lame", "-q:a", "2"], {"IsVBR": True}),
    "ff_vbr_noxing": (44100, 2, 4, ["-c:a", "libmp3lame", "-q:a", "2", "-write_xing", "0"], {"IsVBR": True}),
    "ff_cbr32_22k_mono": (22050, 1, 3, ["-c:a", "libmp3lame", "-b:a", "32k"], {}),
}


def audio_recipes():
    return dict(AUDIO, **FRAME_COPIES, **FFMPEG_AUDIO)
DEFAULT_FACTS = {"IsVBR": False, "HasCRC": False, "IsCopyrighted": False, "IsOriginal": True, "Emphasis": "无"}


def encode_audio(workdir, name):
    rate, channels, seconds, options, _ = AUDIO[name]
    wav = os.path.join(workdir, name + ".wav")
    mp3 = os.path.join(workdir, name + ".mp3")
    write_wav(wav, rate, channels, seconds)
    # lame picks a lower sampling rate for low bit rates unless told not to.
    resample = ["--resample", str(rate / 1000)] if "--resample" not in options else []
    subprocess.run(["lame", "--quiet", "--noreplaygain", *resample, *options, wav, mp3], check=True)
    os.unlink(wav)
    return mp3


def encode_ffmpeg(workdir, name):
    rate, channels, seconds, options, _ = FFMPEG_AUDIO[name]
    wav = os.path.join(workdir, name + ".wav")
    mp3 = os.path.join(workdir, name + ".mp3")
    write_wav(wav, rate, channels, seconds)
    subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y", "-i", wav, *options, mp3], check=True)
    os.unlink(wav)
    return mp3


def long_mpeg1_from_frames(workdir):
    """Over 30 minutes of MPEG 1 CBR without a header frame, made quickly by
    repeating the frames of a short encoding (frames of a CBR stream without
    a Xing/Info header follow each other freely)."""
    wav = os.path.join(workdir, "seg.wav")
    seg = os.path.join(workdir, "seg.mp3")
    write_wav(wav, 44100, 1, 10)
    subprocess.run(["lame", "--quiet", "-b", "32", "-m", "m", "-t", "--resample", "44.1", wav, seg], check=True)
    with open(seg, "rb") as f:
        data = f.read()
    out = os.path.join(workdir, "long_mpeg1_cbr.mp3")
    with open(out, "wb") as f:
        f.write(data * 190)
    return out


# --------------------------------------------------------------------------
# hand-built ID3 pieces (layouts no installed tool writes)


def synchsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def unsynchronise(data):
    out = bytearray()
    for i, b in enumerate(data):
        out.append(b)
        if b == 0xFF and (i + 1 == len(data) or data[i + 1] >= 0xE0 or data[i + 1] == 0):
            out.append(0)
    return bytes(out)


def enc_text(encoding, text, terminate=False):
    codec = {0: "latin-1", 1: "utf-16", 2: "utf-16-be", 3: "utf-8"}[encoding]
    raw = text.encode(codec) if isinstance(text, str) else text
    if terminate:
        raw += b"\x00\x00" if encoding in (1, 2) else b"\x00"
    return raw


def text_payload(encoding, text):
    return bytes([encoding]) + enc_text(encoding, text)


def comm_payload(encoding, lang, desc, text):
    return bytes([encoding]) + lang + enc_text(encoding, desc, True) + enc_text(encoding, text)


def frame22(fid, payload):
    return fid + struct.pack(">I", len(payload))[1:] + payload


def frame23(fid, payload, flags=0):
    return fid + struct.pack(">IH", len(payload), flags) + payload


def frame24(fid, payload, unsync=False, data_length=False, compress=False):
    flags = 0
    body = payload
    if compress:
        body = zlib.compress(payload)
        flags |= 0x0008
        data_length = True
    if unsync:
        body = unsynchronise(body)
        flags |= 0x0002
    if data_length:
        body = synchsafe(len(payload)) + body
        flags |= 0x0001
    return fid + synchsafe(len(body)) + struct.pack(">H", flags) + body


def tag_header(version, flags, size_bytes):
    return b"ID3" + bytes([version, 0, flags]) + size_bytes


def id3v1_block(title=b"", artist=b"", album=b"", year=b"", comment=b"", genre=255, track=None):
    def field(b, width):
        assert len(b) <= width, b
        return b + b"\x00" * (width - len(b))

    if track is None:
        tail = field(comment, 30)
    else:
        tail = field(comment, 28) + b"\x00" + bytes([track])
    return b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + tail + bytes([genre])


def tiny_png():
    # A 1x1 PNG is enough for a picture frame that must come through untouched.
    return bytes.fromhex(
        "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
        "0000000d4944415478da63f8ffff3f0005fe02fea7d6a4b50000000049454e44ae426082")


def cover_bytes(size):
    """Picture-like bytes holding FF FB and FF E0 pairs and the letters of
    frame IDs, so that a reader that slides through a picture is caught."""
    pattern = b"\xff\xd8\xff\xe0JFIF\x00TIT2\x00\x00\x00\x10\xff\xfb\x90\x00COMM" + bytes(range(256))
    return (pattern * (size // len(pattern) + 1))[:size]


def mpeg1_layer3_frame_count(data):
    """Frames of an MPEG 1 Layer III stream that starts with a frame."""
    rates = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
    pos = count = 0
    while pos + 4 <= len(data) and data[pos] == 0xFF and data[pos + 1] & 0xE0 == 0xE0:
        bitrate = rates[data[pos + 2] >> 4] * 1000
        rate = (44100, 48000, 32000)[(data[pos + 2] >> 2) & 3]
        pos += 144 * bitrate // rate + ((data[pos + 2] >> 1) & 1)
        count += 1
    return count


# --------------------------------------------------------------------------
# the matrix


class Builder:
    def __init__(self, outdir, audio):
        self.outdir = outdir
        self.audio = audio  # name -> path of the encoded audio
        self.entries = []

    def add(self, name, base, **extra):
        facts = audio_recipes()[base][4]
        entry = {"name": name, "audio": base, "facts": dict(DEFAULT_FACTS, **facts)}
        entry.update(extra)
        self.entries.append(entry)
        return os.path.join(self.outdir, name)

    def copy(self, name, base, **extra):
        path = self.add(name, base, **extra)
        shutil.copyfile(self.audio[base], path)
        return path

    def raw(self, name, base, before=b"", after=b"", **extra):
        path = self.add(name, base, **extra)
        with open(self.audio[base], "rb") as f:
            audio = f.read()
        with open(path, "wb") as f:
            f.write(before + audio + after)
        return path


def mutagen_tag(path, frames, version, v1=0, padding=None):
    tags = id3.ID3()
    for fr in frames:
        tags.add(fr)
    tags.save(path, v1=v1, v2_version=version, padding=(lambda info: padding) if padding is not None else None)


def rich_frames(encoding):
    """A tag as a careful tagger leaves it: most of the program's frames plus
    pictures, user texts, described comments and lyrics, a private frame."""
    e = encoding
    return [
        id3.TIT2(encoding=e, text=ZH["title"]),
        id3.TPE1(encoding=e, text=ZH["artist"]),
        id3.TALB(encoding=e, text=ZH["album"]),
        id3.TRCK(encoding=e, text="3/10"),
        id3.TCON(encoding=e, text="(13)Pop"),
        id3.TCOM(encoding=e, text=ZH["composer"]),
        id3.TPUB(encoding=e, text=ZH["publisher"]),
        id3.TCOP(encoding=e, text="2003 " + ZH["publisher"]),
        id3.TPE2(encoding=e, text="乐队"),
        id3.TPE3(encoding=e, text="指挥"),
        id3.TEXT(encoding=e, text="方文山"),
        id3.TOPE(encoding=e, text="原唱"),
        id3.TOLY(encoding=e, text="原词"),
        id3.TENC(encoding=e, text="LAME 3.100"),
        id3.TRSN(encoding=e, text="电台"),
        id3.TOWN(encoding=e, text="我"),
        id3.WOAR(url="http://artist.example/zh"),
        id3.WOAF(url="http://file.example/1.mp3"),
        id3.WOAS(url="http://source.example/"),
        id3.WORS(url="http://radio.example/"),
        id3.WCOM(url="http://shop.example/"),
        id3.WCOP(url="http://copyright.example/"),
        id3.USLT(encoding=e, lang="chi", desc="", text=ZH["lyric"]),
        id3.COMM(encoding=e, lang="chi", desc="描述", text="有描述的注释"),
        id3.COMM(encoding=e, lang="chi", desc="", text=ZH["comment"]),
        id3.COMM(encoding=e, lang="eng", desc="iTunNORM", text=" 00000A2B 00000B3C"),
        id3.TXXX(encoding=e, desc="REPLAYGAIN_TRACK_GAIN", text="-6.5 dB"),
        id3.TXXX(encoding=e, desc="用户", text="自定义"),
        id3.APIC(encoding=e, mime="image/png", type=3, desc="封面", data=tiny_png()),
        id3.APIC(encoding=0, mime="image/jpeg", type=4, desc="back", data=cover_bytes(30000)),
        id3.PRIV(owner="varnel-test", data=b"\x00\x01\xff\xfe private"),
        id3.POPM(email="me@example.org", rating=196, count=7),
        id3.UFID(owner="http://musicbrainz.org", data=b"1234-5678"),
    ]


def legacy_cp936_frames():
    """Latin-1 frames holding CP936 bytes: what old Chinese taggers wrote."""
    def gbk(s):
        return s.encode("gbk").decode("latin-1")

    return [
        id3.TIT2(encoding=0, text=gbk(ZH["title"])),
        id3.TPE1(encoding=0, text=gbk(ZH["artist"])),
        id3.TALB(encoding=0, text=gbk(ZH["album"])),
        id3.TYER(encoding=0, text="2003"),
        id3.TCON(encoding=0, text="Pop"),
        id3.COMM(encoding=0, lang="chi", desc="", text=gbk(ZH["comment"])),
        id3.USLT(encoding=0, lang="chi", desc="", text=gbk("歌词")),
        id3.APIC(encoding=0, mime="image/png", type=3, desc="", data=tiny_png()),
    ]


def fresh_folder(outdir):
    # Only a folder this script made before (or an empty one) is emptied.
    if os.path.isdir(outdir) and os.listdir(outdir):
        if not os.path.exists(os.path.join(outdir, "manifest.json")):
            sys.exit(f"{outdir} is not empty and holds no manifest.json; not touching it")
        shutil.rmtree(outdir)
    os.makedirs(outdir, exist_ok=True)


def check_tools():
    missing = [t for t in ("lame", "eyeD3", "id3v2", "ffprobe", "ffmpeg", "mpg123") if shutil.which(t) is None]
    if missing:
        sys.exit("missing programs for the real-file tests: " + ", ".join(missing)
                 + " (Debian: lame eyed3 id3v2 ffmpeg mpg123 python3-mutagen)")


def build_matrix(outdir):
    check_tools()
    fresh_folder(outdir)
    work = tempfile.mkdtemp(prefix="varnel-audio-")
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
            jobs = {name: pool.submit(encode_audio, work, name) for name in AUDIO}
            jobs.update({name: pool.submit(encode_ffmpeg, work, name) for name in FFMPEG_AUDIO})
            long1 = pool.submit(long_mpeg1_from_frames, work)
            audio = {name: job.result() for name, job in jobs.items()}
            audio["long_mpeg1_cbr"] = long1.result()
        b = Builder(outdir, audio)
        build_entries(b)
        build_audio_fact_entries(b)
        with open(os.path.join(outdir, "manifest.json"), "w", encoding="utf-8") as f:
            json.dump(b.entries, f, ensure_ascii=False, indent=1)
        return b.entries
    finally:
        shutil.rmtree(work, ignore_errors=True)


def build_entries(b):
    # --- no tags, every audio kind ------------------------------------------
    for base in AUDIO:
        if not base.startswith("long"):
            b.copy("plain_" + base + ".mp3", base)

    # --- ID3v1 only, built by hand (no tool writes v1 alone with GBK bytes) ---
    b.raw("v1_0_ascii.mp3", "cbr128_plain",
          after=id3v1_block(b"Sunny Day", b"Jay", b"Ye Hui Mei", b"2003",
                            b"A thirty-byte long comment!!!!", 17))
    b.raw("v1_1_track.mp3", "vbr_v2",
          after=id3v1_block(b"Title", b"Artist", b"Album", b"1999", b"with track", 80, track=7))
    b.raw("v1_cp936.mp3", "cbr128_info",
          after=id3v1_block(ZH["title"].encode("gbk"), ZH["artist"].encode("gbk"), ZH["album"].encode("gbk"),
                            b"2003", "中文注释".encode("gbk"), 13, track=2))
    b.raw("v1_spaces_genre255.mp3", "mpeg2_22k_mono",
          after=id3v1_block(b"  padded  ", b"\x01\x02 ctl ", b"full-width-thirty-byte-album!!", b" 99 ", b"", 255))

    # --- mutagen: 2.3 and 2.4 in every encoding -------------------------------
    p = b.copy("mutagen_v23_latin1_v1.mp3", "cbr128_info")
    mutagen_tag(p, [id3.TIT2(encoding=0, text="Plain Title"), id3.TPE1(encoding=0, text="Plain Artist"),
                    id3.TALB(encoding=0, text="Album"), id3.TYER(encoding=0, text="1998"),
                    id3.TRCK(encoding=0, text="4"), id3.TCON(encoding=0, text="Rock"),
                    id3.COMM(encoding=0, lang="eng", desc="", text="ascii comment")],
                3, v1=2, padding=1024)
    p = b.copy("mutagen_v23_utf16_rich.mp3", "cbr128_info")
    mutagen_tag(p, rich_frames(1) + [id3.TYER(encoding=1, text="2003")], 3, padding=4096)
    p = b.copy("mutagen_v23_utf16_rich_v1.mp3", "vbr_v2")
    mutagen_tag(p, rich_frames(1) + [id3.TYER(encoding=1, text="2003")], 3, v1=2, padding=0)
    p = b.copy("mutagen_v23_cp936_in_latin1.mp3", "vbr_v2")
    mutagen_tag(p, legacy_cp936_frames(), 3, padding=256)
    p = b.copy("mutagen_v24_utf8_rich.mp3", "vbr_v2")
    mutagen_tag(p, rich_frames(3) + [id3.TDRC(encoding=3, text="2003-07-31")], 4, padding=2048)
    p = b.copy("mutagen_v24_utf16be.mp3", "abr96")
    mutagen_tag(p, [id3.TIT2(encoding=2, text=ZH["title"]), id3.TPE1(encoding=2, text=NON_CP936),
                    id3.TDRC(encoding=2, text="1999"), id3.COMM(encoding=2, lang="chi", desc="", text=ZH["comment"])],
                4, v1=2)
    p = b.copy("mutagen_v24_multivalue.mp3", "mpeg2_24k_vbr")
    mutagen_tag(p, [id3.TIT2(encoding=3, text=["一", "二"]), id3.TPE1(encoding=1, text=["甲", "乙", "丙"]),
                    id3.TCON(encoding=0, text=["Rock", "Pop"]), id3.TYER(encoding=0, text="1997"),
                    id3.TDRC(encoding=0, text="2010-01-01")], 4, padding=100)
    p = b.copy("mutagen_v24_mpeg25.mp3", "mpeg25_11k_vbr")
    mutagen_tag(p, [id3.TIT2(encoding=3, text=NON_CP936), id3.TALB(encoding=3, text=ZH["album"]),
                    id3.USLT(encoding=3, lang="chi", desc="desc", text="只有带描述的歌词"),
                    id3.COMM(encoding=3, lang="eng", desc="only", text="只有带描述的注释")], 4, v1=2)
    p = b.copy("mutagen_v23_big_cover.mp3", "cbr192_48k_stereo")
    mutagen_tag(p, [id3.TIT2(encoding=1, text=ZH["title"]),
                    id3.APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=cover_bytes(200 * 1024))],
                3, v1=2, padding=8192)
    p = b.copy("mutagen_v23_mpeg2_mono.mp3", "mpeg2_22k_mono")
    mutagen_tag(p, [id3.TIT2(encoding=1, text=ZH["title"]), id3.TRCK(encoding=0, text="12/12")], 3, v1=2)
    p = b.copy("mutagen_v23_flags.mp3", "flags_dual")
    mutagen_tag(p, [id3.TIT2(encoding=0, text="flags")], 3)

    # --- other taggers --------------------------------------------------------
    p = b.copy("eyed3_v24.mp3", "cbr128_plain")
    png = os.path.join(b.outdir, ".cover.png")
    with open(png, "wb") as f:
        f.write(tiny_png())
    eyed3 = ["eyeD3", "--quiet", "--no-color"]
    subprocess.run(eyed3 + ["-t", ZH["title"], "-a", ZH["artist"], "-A", ZH["album"], "-n", "5", "-N", "9",
                            "-Y", "2004", "-G", "Pop", "-c", ZH["comment"], "--add-comment", "带描述:desc:chi",
                            "--text-frame", "TCOM:" + ZH["composer"], "--user-text-frame", "KEY:值",
                            "--add-image", png + ":FRONT_COVER", p], check=True, capture_output=True)
    p = b.copy("eyed3_v23_utf16.mp3", "mpeg2_16k_plain")
    subprocess.run(eyed3 + ["--to-v2.3", "--encoding", "utf16", "-t", ZH["title"], "-a", NON_CP936,
                            "-A", "Album", "-n", "1", "-Y", "2005", "-c", "plain comment", p],
                   check=True, capture_output=True)
    p = b.copy("eyed3_v24_latin1_v1.mp3", "mpeg25_8k_mono")
    subprocess.run(eyed3 + ["--encoding", "latin1", "-t", "Latin One", "-a", "Artist", "-n", "2", p],
                   check=True, capture_output=True)
    subprocess.run(eyed3 + ["--to-v1.1", p], check=True, capture_output=True)
    os.unlink(png)
    # id3v2 writes the bytes it is given into Latin-1 frames and the v1 tag:
    # CP936 bytes from a Chinese legacy locale.
    p = b.copy("id3v2_tool_cp936.mp3", "cbr64_32k_mono")
    subprocess.run([b"id3v2", b"-t", ZH["title"].encode("gbk"), b"-a", ZH["artist"].encode("gbk"),
                    b"-A", b"Album", b"-y", b"2001", b"-T", b"5/12", b"-g", b"13",
                    b"-c", b"desc:" + "注释".encode("gbk") + b":chi", p.encode()], check=True, capture_output=True)
    p = b.copy("id3v2_tool_ascii.mp3", "cbr192_48k_stereo")
    subprocess.run(["id3v2", "-t", "Plain", "-a", "Artist", "-A", "Album", "-y", "1990", "-T", "1",
                    "-g", "17", "-c", "ascii comment", p], check=True, capture_output=True)

    # --- hand-built layouts -----------------------------------------------------
    v22 = (frame22(b"TT2", text_payload(1, ZH["title"])) + frame22(b"TP1", text_payload(0, "Artist 2.2"))
           + frame22(b"TAL", text_payload(0, "Album")) + frame22(b"TRK", text_payload(0, "9"))
           + frame22(b"TYE", text_payload(0, "1996")) + frame22(b"TCO", text_payload(0, "(17)"))
           + frame22(b"TCM", text_payload(1, ZH["composer"]))
           + frame22(b"COM", comm_payload(1, b"chi", "", ZH["comment"]))
           + frame22(b"ULT", comm_payload(0, b"eng", "", "lyric 2.2"))
           + frame22(b"TXX", bytes([0]) + b"key\x00value")
           + frame22(b"PIC", bytes([0]) + b"PNG" + bytes([3]) + b"\x00" + tiny_png())
           + frame22(b"WAR", b"http://artist22.example/"))
    b.raw("hand_v22.mp3", "cbr128_plain",
          before=tag_header(2, 0, synchsafe(len(v22) + 64)) + v22 + b"\x00" * 64)

    # 2.3 with the whole tag unsynchronised (UTF-16 byte-order marks and the
    # FF of the picture bytes get the extra zero byte) and an extended header.
    body = (frame23(b"TIT2", text_payload(1, "ÿ" + ZH["title"])) + frame23(b"TPE1", text_payload(1, ZH["artist"]))
            + frame23(b"COMM", comm_payload(1, b"chi", "", ZH["comment"]))
            + frame23(b"APIC", b"\x00image/jpeg\x00\x03\x00" + cover_bytes(3000)))
    u = unsynchronise(body)
    b.raw("hand_v23_unsync.mp3", "cbr128_info", before=tag_header(3, 0x80, synchsafe(len(u))) + u)
    ext = struct.pack(">IHI", 6, 0, 32)
    b.raw("hand_v23_extheader.mp3", "vbr_v2",
          before=tag_header(3, 0x40, synchsafe(len(ext) + len(body) + 32)) + ext + body + b"\x00" * 32)

    # 2.4 with unsynchronised frames (one with a data-length indicator), an
    # extended header and a footer.
    frames = (frame24(b"TIT2", text_payload(1, ZH["title"]), unsync=True)
              + frame24(b"TPE1", text_payload(3, ZH["artist"]))
              + frame24(b"TALB", text_payload(1, ZH["album"]), unsync=True, data_length=True)
              + frame24(b"TDRC", text_payload(0, "2008-08-08T20:00"))
              + frame24(b"APIC", b"\x00image/jpeg\x00\x03\x00" + cover_bytes(2000), unsync=True))
    ext24 = synchsafe(6) + b"\x01\x00"
    size = len(ext24) + len(frames)
    b.raw("hand_v24_unsync_ext_footer.mp3", "cbr128_info",
          before=tag_header(4, 0x40 | 0x10, synchsafe(size)) + ext24 + frames + b"3DI\x04\x00\x50" + synchsafe(size))

    # Frames that other programs read one way and a careless save another:
    # a UTF-8 value with a byte-order mark, genre references of 2.4, a
    # compressed user text, comments that hold only machine data, a date in
    # TDAT and TIME beside the year.
    p = b.copy("mutagen_v24_genre_refs.mp3", "cbr128_info", peer_genres=True)
    mutagen_tag(p, [id3.TIT2(encoding=3, text="refs"), id3.TCON(encoding=0, text=["17", "Jazz"])], 4)
    p = b.copy("mutagen_v24_genre_remix_cover.mp3", "cbr128_plain", peer_genres=True)
    mutagen_tag(p, [id3.TCON(encoding=3, text=["RX", "CR", "Jazz"])], 4)
    p = b.copy("mutagen_v23_itunes_comments.mp3", "vbr_v2")
    mutagen_tag(p, [id3.TIT2(encoding=1, text=ZH["title"]),
                    id3.COMM(encoding=0, lang="eng", desc="iTunNORM", text=" 0000021A 00000223 00001B5E"),
                    id3.COMM(encoding=0, lang="eng", desc="iTunSMPB", text=" 00000000 00000210 000007E0"),
                    id3.COMM(encoding=0, lang="eng", desc="iTunPGAP", text="0"),
                    id3.COMM(encoding=0, lang="eng", desc="iTunes_CDDB_IDs", text="11+8B1D1E8B+12345")], 3)
    p = b.copy("mutagen_v23_year_date_time.mp3", "cbr128_info")
    mutagen_tag(p, [id3.TYER(encoding=0, text="2001"), id3.TDAT(encoding=0, text="0407"),
                    id3.TIME(encoding=0, text="2105")], 3)
    bom = (frame24(b"TALB", b"\x03\xef\xbb\xbf" + "Album 专辑".encode())
           + frame24(b"TIT2", text_payload(3, ZH["title"]))
           + frame24(b"TXXX", b"\x03packed\x00" + ("压缩的值 " * 20).encode(), compress=True))
    b.raw("hand_v24_bom_compressed.mp3", "cbr128_info", before=tag_header(4, 0, synchsafe(len(bom))) + bom)

    # Junk before the first frame, without a tag; and zero bytes between a tag
    # and the audio.
    junk = bytes((i * 7 + 3) % 250 for i in range(3000))
    b.raw("hand_junk_before_audio.mp3", "vbr_v2", before=junk, audio_offset=len(junk))
    tagged = frame23(b"TIT2", text_payload(0, "gap")) + frame23(b"TPE1", text_payload(1, ZH["artist"]))
    b.raw("hand_gap_after_tag.mp3", "cbr128_plain",
          before=tag_header(3, 0, synchsafe(len(tagged))) + tagged + b"\x00" * 5000,
          after=id3v1_block(b"gap", genre=0), audio_offset=10 + len(tagged) + 5000)

    # APEv2 at the end, before the ID3v1 tag (mutagen keeps that order).
    p = b.copy("hand_apev2_id3v1.mp3", "cbr128_info")
    mutagen_tag(p, [id3.TIT2(encoding=1, text=ZH["title"])], 3, v1=2)
    ape = APEv2()
    ape["Title"] = "ape title"
    ape["Artist"] = ZH["artist"]
    ape.save(p)

    # A size field that counts the header as well (earlier versions of this
    # program wrote it so): the audio starts right at the size field's value.
    legacy = (frame23(b"TIT2", text_payload(0, "legacy size")) + frame23(b"TPE1", text_payload(1, ZH["artist"]))
              + frame23(b"TALB", text_payload(0, "Album")))
    b.raw("hand_legacy_size.mp3", "cbr128_plain",
          before=tag_header(3, 0, synchsafe(10 + len(legacy))) + legacy,
          after=id3v1_block(b"legacy", genre=12), misread_by_others=True, v2end=10 + len(legacy))
    # The same, in front of Xing audio.
    b.raw("hand_legacy_size_vbr.mp3", "vbr_v2",
          before=tag_header(3, 0, synchsafe(10 + len(legacy))) + legacy,
          misread_by_others=True, v2end=10 + len(legacy))

    # A size field far past the end of the file: the tag ends where its last
    # readable frame ends, and everything after it is audio.
    past = frame23(b"TIT2", text_payload(1, "past the end")) + frame23(b"TALB", text_payload(0, "Album"))
    b.raw("hand_size_past_eof.mp3", "cbr128_info",
          before=tag_header(3, 0, synchsafe(50_000_000)) + past, misread_by_others=True, v2end=10 + len(past),
          expect={"HasID3v2": True, "Title2": "past the end", "Album2": "Album"})
    # The same with zero bytes after the frames: they are the tag's padding.
    b.raw("hand_size_past_eof_padding.mp3", "cbr128_info",
          before=tag_header(3, 0, synchsafe(50_000_000)) + past + b"\x00" * 3000, misread_by_others=True,
          v2end=10 + len(past) + 3000, expect={"HasID3v2": True, "Title2": "past the end", "Album2": "Album"})
    # A header of a major version no reader knows, with a size past the end
    # of the file, in front of audio and an ID3v1 tag: no frame is readable,
    # so the tag is its ten header bytes.
    b.raw("hand_unknown_version_past_eof_v1.mp3", "cbr128_plain",
          before=tag_header(5, 0, synchsafe(50_000_000)), after=id3v1_block(b"v1 behind", genre=17),
          misread_by_others=True, v2end=10, expect={"HasID3v2": True})
    b.raw("hand_size_past_eof_v1.mp3", "cbr128_plain",
          before=tag_header(3, 0, synchsafe(50_000_000)) + past, after=id3v1_block(b"v1 after", genre=17),
          misread_by_others=True, v2end=10 + len(past),
          expect={"HasID3v2": True, "Title2": "past the end", "Album2": "Album"})

    # A VBRI header (as Fraunhofer's encoder writes it) in the first frame of
    # CBR audio: the frame count comes from it, and the file counts as VBR.
    with open(b.audio["cbr128_plain"], "rb") as f:
        audio = bytearray(f.read())
    frames = mpeg1_layer3_frame_count(audio)
    vbri = (b"VBRI" + struct.pack(">HHH", 1, 1104, 75) + struct.pack(">II", len(audio), frames - 1)
            + struct.pack(">HHHH", 0, 1, 2, 1))
    audio[36:36 + len(vbri)] = vbri
    path = b.add("hand_vbri.mp3", "cbr128_plain", facts=dict(DEFAULT_FACTS, IsVBR=True))
    with open(path, "wb") as f:
        f.write(bytes(audio) + id3v1_block(b"vbri", genre=52))

    # Chinese file names.
    p = b.copy("周杰伦 - 晴天.mp3", "cbr128_info")
    mutagen_tag(p, [id3.TIT2(encoding=1, text=ZH["title"]), id3.TPE1(encoding=1, text=ZH["artist"])], 3, v1=2)
    p = b.copy("目录 名字 (1) [试].mp3", "mpeg25_12k_stereo")
    mutagen_tag(p, [id3.TIT2(encoding=3, text="带空格的名字")], 4)

    # Over 30 minutes: Xing frame count past 16 bits' worth of seconds, and a
    # long CBR stream without any header frame.
    p = b.copy("long_v25_vbr.mp3", "long_v25_vbr", long=True)
    mutagen_tag(p, [id3.TIT2(encoding=1, text="长文件"),
                    id3.APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=cover_bytes(50000))],
                3, v1=2, padding=512)
    p = b.copy("long_mpeg1_cbr.mp3", "long_mpeg1_cbr", long=True)
    mutagen_tag(p, [id3.TIT2(encoding=0, text="long cbr")], 3, v1=2)


def build_audio_fact_entries(b):
    for base in FFMPEG_AUDIO:
        b.copy("plain_" + base + ".mp3", base)
    # Cut short after the header was written: the header's frame count is
    # more than the bytes hold.
    for base in ("vbr_v2_20s", "cbr128_20s"):
        with open(b.audio[base], "rb") as f:
            cut = f.read(50_000)
        with open(b.add("cut_" + base + ".mp3", base), "wb") as f:
            f.write(cut)
    p = b.copy("ff_cbr128_js_tagged.mp3", "ff_cbr128_js")
    mutagen_tag(p, [id3.TIT2(encoding=1, text=ZH["title"])], 3, v1=2, padding=512)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: fixtures.py OUTDIR")
    entries = build_matrix(sys.argv[1])
    print(f"{len(entries)} files in {sys.argv[1]}")


if __name__ == "__main__":
    main()
