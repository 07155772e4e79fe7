"""`varnel-cli info` on every file of the matrix must read what the other
programs read: tag values as mutagen decodes them (Latin-1 frames and ID3v1 in
CP936), sampling rate and MPEG version exactly, the channel mode as mpg123
reads it from the audio's frames, duration within a second of ffprobe's frame
count, frames within two of it, the bit rate of a CBR file exactly as it was
encoded and of a VBR file as ffprobe's frames give it.

    check_read.py VARNEL_CLI MATRIX_DIR
"""

import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fixtures  # noqa: E402
import oracle  # noqa: E402
from report import Report  # noqa: E402

# (file or "*", key or "*") -> why; engine bugs reported to their owner.
KNOWN_FAILURES = {
}


def run_info(cli, paths):
    proc = subprocess.run([cli, "info", *paths], capture_output=True)
    lines = proc.stdout.decode("utf-8", errors="replace").splitlines()
    records = {}
    for line in lines:
        try:
            obj = json.loads(line)
        except json.JSONDecodeError:
            continue
        records[obj.get("FileName")] = obj
    return proc, records


def audio_table():
    return fixtures.audio_recipes()


def nominal_bit_rate(options):
    """The bit rate lame (-b 128) or ffmpeg (-b:a 128k) was told to keep."""
    for flag in ("-b", "-b:a"):
        if flag in options:
            return int(options[options.index(flag) + 1].rstrip("k"))
    return None


def check_file(rep, entry, path, ours, probed, mode):
    name = entry["name"]
    with open(path, "rb") as f:
        data = f.read()
    if ours is None:
        rep.fail(name, "(line)", "no JSON line for this file")
        return
    if "error" in ours:
        rep.fail(name, "(load)", "error: " + str(ours["error"]))
        return

    rep.check(name, "FileName", ours.get("FileName"), path)
    rep.check(name, "FileSize", ours.get("FileSize"), len(data))

    has_v1, v1 = oracle.id3v1_values(data)
    rep.check(name, "HasID3v1", ours.get("HasID3v1"), has_v1, "last 128 bytes")
    for key in oracle.V1_KEYS:
        rep.check(name, key, ours.get(key), v1[key], "ID3v1 block, CP936")
    for key, theirs in oracle.mutagen_v1_agrees(data, v1) if has_v1 else []:
        rep.check(name, key + " (mutagen)", ours.get(key), theirs, "mutagen ID3v1")

    expect = entry.get("expect", {})
    tags = oracle.load_id3(path) if "expect" not in entry else None
    v2 = oracle.id3v2_values(tags)
    v2.update({k: v for k, v in expect.items() if k in v2})
    has_v2 = expect.get("HasID3v2", tags is not None)
    rep.check(name, "HasID3v2", ours.get("HasID3v2"), has_v2, "mutagen")
    for key in oracle.V2_KEYS:
        rep.check(name, key, ours.get(key), v2[key], "recipe" if key in expect else "mutagen")

    table = audio_table()
    rate = table[entry["audio"]][0]
    facts, version = oracle.expected_facts(entry, table[entry["audio"]], rate)
    for key, value in facts.items():
        rep.check(name, key, ours.get(key), value, "lame options")
    info = oracle.mutagen_info(path)
    if info is not None and not name.startswith("hand_legacy"):
        # mutagen reads the stream itself; a disagreement with the recipe
        # would be a fault of the fixture, shown all the same.
        rep.check(name, "SampleRate (mutagen)", ours.get("SampleRate"), info.sample_rate, "mutagen")
        rep.check(name, "MpegVersion (mutagen)", ours.get("MpegVersion"), oracle.MPEG_VERSIONS[info.version], "mutagen")
        rep.check(name, "HasCRC (mutagen)", ours.get("HasCRC"), bool(info.protected), "mutagen")

    # mutagen takes the mode from a Xing/Info frame, which ffmpeg writes as stereo.
    if mode is not None:
        rep.check(name, "ChannelMode (mpg123)", ours.get("ChannelMode"), oracle.CHANNEL_MODES[mode], "mpg123")
    else:
        rep.fail(name, "ChannelMode (mpg123)", "mpg123 printed no channel mode")

    frames_count, frame_bytes = probed
    spf = oracle.SAMPLES_PER_FRAME[version]
    seconds = frames_count * spf / rate
    duration = ours.get("Duration")
    rep.check(name, "Duration", duration, round(seconds, 2), "ffprobe frame count",
              ok=isinstance(duration, int) and abs(duration - seconds) <= 1.0)
    frames = ours.get("Frames")
    rep.check(name, "Frames", frames, frames_count, "ffprobe, within 2",
              ok=isinstance(frames, int) and abs(frames - frames_count) <= 2)
    bitrate = ours.get("BitRate")
    nominal = nominal_bit_rate(table[entry["audio"]][3])
    if not facts.get("IsVBR") and nominal is not None:
        rep.check(name, "BitRate", bitrate, nominal, "the encoder's constant bit rate")
    elif seconds > 0:
        want = frame_bytes * 8 / seconds / 1000
        rep.check(name, "BitRate", bitrate, round(want, 2), f"{frame_bytes} bytes of ffprobe's frames, within 1",
                  ok=isinstance(bitrate, int) and abs(bitrate - want) <= 1)


def appended_tag(rep, cli, matrix):
    """A 2.4 tag appended behind the audio (found by its footer "3DI"), before
    an ID3v1 block or at the very end, is no audio: the frames stop before it,
    as ffprobe counts those of the audio alone."""
    with open(os.path.join(matrix, "plain_cbr128_plain.mp3"), "rb") as f:
        audio = f.read()
    frames = fixtures.frame24(b"TIT2", fixtures.text_payload(0, "appended " * 400))
    size = fixtures.synchsafe(len(frames))
    appended = fixtures.tag_header(4, 0x10, size) + frames + b"3DI\x04\x00\x10" + size
    with tempfile.TemporaryDirectory() as work:
        alone = os.path.join(work, "alone.mp3")
        with open(alone, "wb") as f:
            f.write(audio)
        want, _ = oracle.ffprobe_audio(alone)
        for name, tail in (("hand_appended_v24_before_v1", appended + fixtures.id3v1_block(b"v1", genre=12)),
                           ("hand_appended_v24_at_end", appended)):
            path = os.path.join(work, name + ".mp3")
            with open(path, "wb") as f:
                f.write(audio + tail)
            _, records = run_info(cli, [path])
            frames_read = records.get(path, {}).get("Frames")
            rep.check(name, "Frames", frames_read, want, "ffprobe of the audio alone, within 2",
                      ok=isinstance(frames_read, int) and abs(frames_read - want) <= 2)


def main():
    cli, matrix = sys.argv[1], sys.argv[2]
    with open(os.path.join(matrix, "manifest.json"), encoding="utf-8") as f:
        entries = json.load(f)
    paths = [os.path.join(matrix, e["name"]) for e in entries]
    proc, records = run_info(cli, paths)
    if proc.returncode == 2 and b"not built yet" in proc.stderr:
        print("varnel-cli info is not built yet; skipping")
        sys.exit(77)
    rep = Report("realfiles read", KNOWN_FAILURES)
    rep.check("(all)", "info exit status", proc.returncode, 0, "every file loads")
    if proc.stderr:
        sys.stdout.write("varnel-cli stderr:\n" + proc.stderr.decode("utf-8", "replace"))
    # Where the other programs are shown the audio from: past a tag they misread.
    starts = [e.get("v2end", 0) if "expect" in e or e.get("misread_by_others") else 0 for e in entries]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        probed = list(pool.map(oracle.ffprobe_audio, paths, [s if "expect" in e else 0 for e, s in zip(entries, starts)]))
        modes = list(pool.map(oracle.mpg123_mode, paths, starts))
    for entry, path, counts, mode in zip(entries, paths, probed, modes):
        check_file(rep, entry, path, records.get(path), counts, mode)
    appended_tag(rep, cli, matrix)
    sys.exit(rep.finish())


if __name__ == "__main__":
    main()
