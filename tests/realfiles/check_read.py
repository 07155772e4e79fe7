"""`varnel-cli info` on every file of the matrix must read what the other
programs read: tag values as mutagen decodes them (Latin-1 frames and ID3v1 in
CP936), sampling rate and MPEG version exactly, duration within a second of
ffprobe's frame count.

    check_read.py VARNEL_CLI MATRIX_DIR
"""

import concurrent.futures
import json
import os
import subprocess
import sys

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
    return dict(fixtures.AUDIO, **fixtures.FRAME_COPIES)


def check_file(rep, entry, path, ours, frames_count):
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
        rep.check(name, "ChannelMode (mutagen)", ours.get("ChannelMode"), oracle.CHANNEL_MODES[info.mode], "mutagen")
        rep.check(name, "HasCRC (mutagen)", ours.get("HasCRC"), bool(info.protected), "mutagen")

    spf = oracle.SAMPLES_PER_FRAME[version]
    seconds = frames_count * spf / rate
    duration = ours.get("Duration")
    rep.check(name, "Duration", duration, round(seconds, 2), "ffprobe frame count",
              ok=isinstance(duration, int) and abs(duration - seconds) <= 1.0)
    frames = ours.get("Frames")
    slack = 2 if facts.get("IsVBR") else rate / spf + 2
    rep.check(name, "Frames", frames, frames_count, f"ffprobe, within {slack:.0f}",
              ok=isinstance(frames, int) and abs(frames - frames_count) <= slack)
    if isinstance(duration, int):
        audio = len(data) - oracle.audio_offset(entry, data) - (128 if has_v1 else 0)
        want = audio // duration // 125 if duration else 0
        bitrate = ours.get("BitRate")
        rep.check(name, "BitRate", bitrate, want, f"{audio} audio bytes / Duration / 125, within 1",
                  ok=isinstance(bitrate, int) and abs(bitrate - want) <= 1)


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
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        counts = list(pool.map(oracle.ffprobe_frames, paths,
                               [e.get("v2end", 0) if "expect" in e else 0 for e in entries]))
    for entry, path, count in zip(entries, paths, counts):
        check_file(rep, entry, path, records.get(path), count)
    sys.exit(rep.finish())


if __name__ == "__main__":
    main()
