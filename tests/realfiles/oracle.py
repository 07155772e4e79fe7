"""What other programs make of a file, in the terms of `varnel-cli info`.

Tag values come from python3-mutagen, decoded as Varnel decodes them: text
that a frame declares as Latin-1 (encoding 0) and the ID3v1 fields are read in
CP936, and a UTF-8 value's byte-order mark is not part of it. Audio facts come from the way lame was asked to encode the file,
cross-checked with mutagen's reading; the duration from ffprobe's frame count.
"""

import json
import struct
import subprocess

from mutagen import id3, mp3

GENRE_NAMES = [
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
    "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
    "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative",
    "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
    "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta",
    "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka",
    "Retro", "Musical", "Rock & Roll", "Hard Rock", "Unknown",
]
assert len(GENRE_NAMES) == 81

# info key -> frame ID (2.3/2.4); 2.2 frames reach us through mutagen under
# these names too.
TEXT_FRAMES = {
    "Title2": "TIT2", "Artist2": "TPE1", "Album2": "TALB", "Track2": "TRCK", "Genre2": "TCON",
    "Publisher2": "TPUB", "Copyright2": "TCOP", "Original2": "TOPE", "OriginalLyricist2": "TOLY",
    "Lyricist2": "TEXT", "Composer2": "TCOM", "Conductor2": "TPE3", "Band2": "TPE2", "Encoder2": "TENC",
    "RadioStationName2": "TRSN", "FileOwner2": "TOWN",
}
URL_FRAMES = {
    "ArtistWebpage2": "WOAR", "FileWebpage2": "WOAF", "AudioSourceWebpage2": "WOAS",
    "RadioStationWebpage2": "WORS", "CommercialInfo2": "WCOM", "CopyrightInfo2": "WCOP",
}
V2_KEYS = list(TEXT_FRAMES) + ["Year2"] + list(URL_FRAMES) + ["Lyric2", "Comment2"]
V1_KEYS = ["Title", "Artist", "Album", "Year", "Comment", "Genre"]
# The members `varnel-cli set --v2` may change (no editor shows the other three).
EDITABLE_V2 = [k for k in V2_KEYS if k not in ("FileOwner2", "AudioSourceWebpage2", "RadioStationWebpage2")]
V2_FRAME_OF = dict(TEXT_FRAMES, **URL_FRAMES, Year2="TYER", Lyric2="USLT", Comment2="COMM")

CHANNEL_MODES = {0: "立体声", 1: "联合立体声", 2: "双通道", 3: "单通道"}
MPEG_VERSIONS = {1: "MPEG 1.0", 2: "MPEG 2.0", 2.5: "MPEG 2.5"}


def cp936(raw):
    return raw.decode("gbk", errors="replace")


def legacy(text, encoding):
    """A value as Varnel shows it: Latin-1-declared bytes read as CP936, a
    UTF-8 value without its byte-order mark."""
    if encoding == 0:
        return cp936(text.encode("latin-1"))
    if encoding == 3 and text.startswith("\ufeff"):
        return text[1:]
    return text


def frame_text(frame):
    # A 2.4 frame's several values are shown joined by "/"; mutagen splits
    # them at the terminators.
    return "/".join(legacy(str(t), frame.encoding) for t in frame.text)


def genre_form23(values):
    """A 2.4 TCON as Varnel shows it: references to the genre list in the 2.3
    form first ("17" -> "(17)", "RX", "CR"), then the other values joined by "/"."""
    refs = "".join(f"({v})" for v in values if (v.isdigit() and len(v) <= 3) or v in ("RX", "CR"))
    texts = "/".join(v for v in values if v and not ((v.isdigit() and len(v) <= 3) or v in ("RX", "CR")))
    return refs + texts


def load_id3(path):
    """mutagen's ID3v2 reading without merging ID3v1 into it and without
    turning 2.3 frames into 2.4 ones; None when it finds no tag."""
    try:
        return id3.ID3(path, translate=False, load_v1=False)
    except id3.ID3NoHeaderError:
        return None


def first_described(frames, comment=False):
    """COMM/USLT: the first frame with an empty description, else the first
    (for comments: the first whose description is not machine data such as
    iTunNORM)."""
    frames = list(frames)
    for f in frames:
        if f.desc == "":
            return f
    if comment:
        frames = [f for f in frames if not f.desc.startswith("iTun")]
    return frames[0] if frames else None


def id3v2_values(tags):
    out = {k: "" for k in V2_KEYS}
    if tags is None:
        return out
    for key, fid in TEXT_FRAMES.items():
        if fid in tags:
            out[key] = frame_text(tags[fid])
    if "TCON" in tags and tags.version[1] >= 4:
        f = tags["TCON"]
        out["Genre2"] = genre_form23([legacy(str(t), f.encoding) for t in f.text])
    for key, fid in URL_FRAMES.items():
        frames = tags.getall(fid)
        if frames:
            out[key] = cp936(frames[0].url.encode("latin-1"))
    if "TYER" in tags:
        out["Year2"] = frame_text(tags["TYER"])
    elif tags.version[1] >= 4 and "TDRC" in tags:
        out["Year2"] = str(tags["TDRC"].text[0])[:4]
    for key, fid in (("Lyric2", "USLT"), ("Comment2", "COMM")):
        f = first_described(tags.getall(fid), comment=fid == "COMM")
        if f is not None:
            out[key] = frame_text(f) if isinstance(f.text, list) else legacy(f.text, f.encoding)
    return out


def trim_v1(raw):
    raw = raw.split(b"\x00", 1)[0]
    i, j = 0, len(raw)
    while i < j and raw[i] <= 32:
        i += 1
    while j > i and raw[j - 1] <= 32:
        j -= 1
    return cp936(raw[i:j])


def id3v1_values(data):
    """The ID3v1 block as Varnel reads it: the whole 30-byte comment up to its
    first zero, fields trimmed of bytes up to 32, CP936."""
    out = {k: "" for k in V1_KEYS}
    if len(data) < 128 or data[-128:-125] != b"TAG":
        return False, out
    b = data[-128:]
    out.update(Title=trim_v1(b[3:33]), Artist=trim_v1(b[33:63]), Album=trim_v1(b[63:93]),
               Year=trim_v1(b[93:97]), Comment=trim_v1(b[97:127]))
    out["Genre"] = GENRE_NAMES[b[127]] if b[127] < len(GENRE_NAMES) else ""
    return True, out


def mutagen_v1_agrees(data, values):
    """mutagen's own reading of the ID3v1 fields that both read alike (it takes
    byte 125 as a track number and strips only white space)."""
    from mutagen.id3._id3v1 import ParseID3v1
    frames = ParseID3v1(data[-128:]) or {}
    problems = []
    for key, fid in (("Title", "TIT2"), ("Artist", "TPE1"), ("Album", "TALB")):
        theirs = cp936(str(frames[fid]).encode("latin-1")).strip() if fid in frames else ""
        ours = values[key]
        if theirs.strip("".join(map(chr, range(33)))) != ours:
            problems.append((key, theirs))
    return problems


def audio_offset(entry, data):
    """Where the first frame of the audio starts: lame's output starts with a
    frame, so it is where the bytes in front of it end."""
    if "audio_offset" in entry:
        return entry["audio_offset"]
    return tag_end(entry, data)


def tag_end(entry, data):
    if "v2end" in entry:
        return entry["v2end"]
    if data[:3] != b"ID3":
        return 0
    size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
    footer = 10 if data[3] == 4 and data[5] & 0x10 else 0
    return 10 + size + footer


SAMPLES_PER_FRAME = {1: 1152, 2: 576, 2.5: 576}


def mpeg_version_of(rate):
    return 1 if rate >= 32000 else 2 if rate >= 16000 else 2.5


def ffprobe_audio(path, audio_from=0):
    """The number of audio frames ffprobe decodes, and the bytes of those
    frames (its packets: a Xing/Info/VBRI frame is none). With audio_from,
    only the bytes from there on are shown to it (ffprobe gives up on a tag
    whose size field reaches past the end of the file)."""
    cmd = ["ffprobe", "-v", "error", "-count_frames", "-select_streams", "a:0",
           "-show_entries", "stream=nb_read_frames:packet=size", "-of", "json"]
    if audio_from:
        with open(path, "rb") as f:
            f.seek(audio_from)
            audio = f.read()
        proc = subprocess.run(cmd + ["-f", "mp3", "-"], input=audio, capture_output=True, check=True)
    else:
        proc = subprocess.run(cmd + [path], capture_output=True, check=True)
    out = json.loads(proc.stdout)
    return int(out["streams"][0]["nb_read_frames"]), sum(int(p["size"]) for p in out.get("packets", []))


MPG123_MODES = {"stereo": 0, "j-s": 1, "dual": 2, "mono": 3}


def mpg123_mode(path, audio_from=0):
    """The channel mode of the audio as mpg123 reads it (it passes over a
    Xing/Info frame), as a mode number; None when it prints none."""
    with open(path, "rb") as f:
        f.seek(audio_from)
        audio = f.read()
    proc = subprocess.run(["mpg123", "-v", "-t", "-n", "1", "-"], input=audio, capture_output=True)
    for line in proc.stderr.decode("utf-8", "replace").splitlines():
        if line.startswith("MPEG ") and line.split()[-1] in MPG123_MODES:
            return MPG123_MODES[line.split()[-1]]
    return None


def mutagen_info(path):
    try:
        return mp3.MP3(path).info
    except Exception:  # mutagen gives up on some of the damaged layouts
        return None


def expected_facts(entry, audio, rate):
    """Audio facts from the recipe. `audio` is the fixture table of lame runs."""
    _, channels, _, options, _ = audio
    version = mpeg_version_of(rate)
    if channels == 1:
        mode = 3
    elif "-m" in options:
        mode = {"s": 0, "j": 1, "d": 2, "m": 3}[options[options.index("-m") + 1]]
    else:
        mode = 1
    facts = {
        "SampleRate": rate, "MpegVersion": MPEG_VERSIONS[version], "Layer": "Layer III",
        "ChannelMode": CHANNEL_MODES[mode],
    }
    facts.update(entry["facts"])
    return facts, version


def parse_id3v2_frames(data, end=None):
    """The frames of an ID3v2.3 tag as stored: [(id, flags, payload)]. Used to
    prove that frames a write did not touch are byte-identical."""
    if data[:3] != b"ID3":
        return None, []
    major, flags = data[3], data[5]
    size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
    body = data[10:10 + size] if end is None else data[10:end]
    if flags & 0x80:
        body = body.replace(b"\xff\x00", b"\xff")
    pos = 0
    if flags & 0x40:
        pos = 4 + struct.unpack(">I", body[:4])[0] if major == 3 else 0
    frames = []
    idlen = 3 if major == 2 else 4
    while pos + idlen * 2 + (0 if major == 2 else 2) <= len(body):
        fid = body[pos:pos + idlen]
        if not all(c in b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789" for c in fid):
            break
        if major == 2:
            n = int.from_bytes(body[pos + 3:pos + 6], "big")
            fflags, head = 0, 6
        else:
            raw = body[pos + 4:pos + 8]
            n = (raw[0] << 21) | (raw[1] << 14) | (raw[2] << 7) | raw[3] if major == 4 else int.from_bytes(raw, "big")
            fflags, head = int.from_bytes(body[pos + 8:pos + 10], "big"), 10
        frames.append((fid.decode(), fflags, body[pos + head:pos + head + n]))
        pos += head + n
    return major, frames
