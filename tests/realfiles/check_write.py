"""Every `varnel-cli set` and `remove` on every file of the matrix must lose
nothing: the decoded audio is the same before and after, every byte outside
the tags is where it was, frames the command did not edit are byte-identical
(2.3 sources) or read the same by mutagen (2.2 and 2.4 sources, which become
2.3), mutagen reads our new values, mpg123 still plays the file, and an ID3v1
block is exactly the file's last 128 bytes. A `set` of the values a file
already has leaves it byte for byte, and an unrelated save keeps every frame
of a text ID that a tag holds twice, as mutagen reads them.

    check_write.py VARNEL_CLI MATRIX_DIR
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import oracle  # noqa: E402
from fixtures import NON_CP936, frame23, synchsafe, tag_header, text_payload  # noqa: E402
from report import Report  # noqa: E402

# (file, "operation: check") glob patterns -> why; engine bugs reported to
# their owner, shown loudly, counted with VARNEL_REALFILES_STRICT=1.
KNOWN_FAILURES = {
}

CURRENT = object()  # "the value the file already has": a save that changes nothing


class Op:
    def __init__(self, name, v1=None, v2=None, remove=None, long_files=False):
        self.name, self.v1, self.v2, self.remove = name, v1 or {}, v2 or {}, remove or []
        self.long_files = long_files  # also run on the files of over 30 minutes

    def changes_nothing(self, before):
        """Every value set is the file's own already: the file must stay as it was."""
        return not self.v1 and not self.remove and all(
            v is CURRENT or before.get(k) == v for k, v in self.v2.items())

    def args(self, before):
        if self.remove:
            return ["remove", *self.remove]
        args = ["set"]
        for key, value in self.v1.items():
            args += ["--v1", f"{key}={value}"]
        for key, value in self.v2.items():
            args += ["--v2", f"{key}={before[key] if value is CURRENT else value}"]
        return args


OPS = [
    Op("v1 ascii", v1={"Title": "New Title", "Artist": "New Artist", "Year": "2024", "Genre": "Jazz"}),
    # 31 bytes in CP936: cut to 29 on a character boundary; characters outside
    # CP936 become "?"; an empty genre writes byte 255.
    Op("v1 chinese", v1={"Title": "A" + "中文标题很长很长很长很长很长很", "Album": NON_CP936,
                         "Comment": "注释", "Genre": ""}, long_files=True),
    Op("v2 chinese", v2={"Title2": "新标题", "Artist2": "艺术家 ☃ 𝄞", "Comment2": "新的注释",
                         "Lyric2": "新歌词\n第二行"}, long_files=True),
    Op("v2 ascii", v2={"Title2": "Plain Title", "Track2": "7/9", "Year2": "2024",
                       "ArtistWebpage2": "http://new.example/"}),
    Op("v2 unchanged", v2={"Title2": CURRENT}),
    # A cleared year takes its day and time along.
    Op("v2 year cleared", v2={"Year2": ""}),
    Op("both tags", v1={"Title": "两个标签"}, v2={"Title2": "两个标签"}),
    Op("remove v1", remove=["--v1"]),
    Op("remove v2", remove=["--v2"], long_files=True),
    Op("remove both", remove=["--v1", "--v2"]),
]


# --------------------------------------------------------------------------
# the other programs


def pcm_md5(path=None, data=None):
    """md5 of the PCM that ffmpeg decodes, from a file or from bytes."""
    cmd = ["ffmpeg", "-nostdin", "-v", "error"]
    if data is None:
        proc = subprocess.run(cmd + ["-i", path, "-f", "s16le", "-"], capture_output=True)
    else:
        proc = subprocess.run(cmd + ["-f", "mp3", "-i", "pipe:0", "-f", "s16le", "-"], input=data,
                              capture_output=True)
    if proc.returncode != 0 or not proc.stdout:
        return None, proc.stderr.decode("utf-8", "replace").strip()
    return hashlib.md5(proc.stdout).hexdigest(), ""


def mpg123_seconds(path):
    """The playing time that `mpg123 -t` reports, or None when it cannot decode."""
    proc = subprocess.run(["mpg123", "-t", path], capture_output=True)
    m = re.search(rb"\[(\d+):(\d+)\] Decoding of .* finished", proc.stderr)
    if proc.returncode != 0 or not m or b"MPEG" not in proc.stderr:
        return None
    return int(m.group(1)) * 60 + int(m.group(2))


def varnel_info(cli, path):
    proc = subprocess.run([cli, "info", path], capture_output=True)
    try:
        return json.loads(proc.stdout.decode("utf-8").splitlines()[0])
    except (IndexError, ValueError):
        return {"error": "no JSON from info: " + proc.stderr.decode("utf-8", "replace")}


def semantic(frame):
    """A mutagen frame's content without its text encoding, multiple values
    joined by "/" as a 2.3 tag holds them; a genre as the genres mutagen
    makes of it."""
    if frame.FrameID == "TCON":
        return {"genres": "/".join(frame.genres)}
    out = {}
    for field in list(frame._framespec) + list(getattr(frame, "_optionalspec", [])):
        if field.name == "encoding":
            continue
        value = getattr(frame, field.name, None)
        if isinstance(value, list):
            value = "/".join(str(v) for v in value)
        elif value is not None and not isinstance(value, (bytes, int)):
            value = str(value)
        if isinstance(value, str) and value.startswith("\ufeff"):
            value = value[1:]  # a UTF-8 value's byte-order mark is no text (2.3 has no UTF-8)
        if field.name == "text" and isinstance(value, str):
            # A time from TIME comes back with seconds mutagen adds itself.
            value = re.sub(r"(\d\d:\d\d):00$", r"\1", value)
        out[field.name] = value
    return out


def load_translated(path):
    from mutagen import id3
    try:
        return id3.ID3(path, load_v1=False)  # 2.2/2.3 frames as their 2.4 forms
    except id3.ID3NoHeaderError:
        return None
    except Exception as e:  # noqa: BLE001 - any complaint of mutagen is a finding
        return e


# --------------------------------------------------------------------------
# what a write must give


def v1_field_bytes(value, width):
    """A value as SaveID3v1 writes it: CP936, "?" for what CP936 lacks, cut at
    the width on a character boundary."""
    out = b""
    for ch in value:
        enc = ch.encode("gbk", errors="replace")
        if len(out) + len(enc) > width:
            break
        out += enc
    return out


def expected_v1(old_values, changes):
    values = dict(old_values)
    for key, value in changes.items():
        if key == "Genre":
            values[key] = value if value in oracle.GENRE_NAMES else ""
        else:
            raw = v1_field_bytes(value, 4 if key == "Year" else 30)
            values[key] = oracle.trim_v1(raw)
    return values


class Case:
    def __init__(self, entry, path, op):
        self.entry, self.path, self.op = entry, path, op
        self.name = entry["name"]

    def label(self, check):
        return f"{self.op.name}: {check}"


def prepare(cli, case, work, name=None):
    """A copy of the case's file in `work`, its bytes and our reading of it."""
    path = os.path.join(work, name or os.path.basename(case.path))
    shutil.copyfile(case.path, path)
    with open(path, "rb") as f:
        old = f.read()
    return path, old, varnel_info(cli, path)


def peer_genres(path):
    """The genres that kid3-cli and TagLib show for the file's ID3v2 tag."""
    kid3 = subprocess.run(["kid3-cli", "-c", "get genre 2", path], capture_output=True)
    out = {"kid3-cli": kid3.stdout.decode("utf-8", "replace").strip().split("|")}
    try:
        import taglib
        out["TagLib"] = taglib.File(path).tags.get("GENRE", [])
    except ImportError:
        out["TagLib"] = "python3-taglib is not installed"
    return out


def run_case(cli, case, original_md5, tmproot):
    work = tempfile.mkdtemp(dir=tmproot)
    path, old, before = prepare(cli, case, work)
    proc = None
    genres = peer_genres(path) if case.entry.get("peer_genres") else None
    if "error" not in before:
        proc = subprocess.run([cli, *case.op.args(before), path], capture_output=True)
    rep = verify(cli, case, original_md5, path, old, before, proc, {os.path.basename(path)})
    if genres is not None and proc is not None and proc.returncode == 0 and "--v2" not in case.op.remove:
        for peer, theirs in peer_genres(path).items():
            rep.append((case.name, case.label(f"{peer} shows the genres it showed before"), theirs, genres[peer],
                        "", None))
    return rep


def verify(cli, case, original_md5, path, old, before, proc, names):
    rep = []  # (file, key, ours, theirs, source, ok)

    def check(key, ours, theirs, source="", ok=None):
        rep.append((case.name, case.label(key), ours, theirs, source, ok))
        return (ours == theirs) if ok is None else ok

    entry, op = case.entry, case.op
    if "error" in before:
        check("info before", before["error"], "", ok=False)
        return rep
    if not check("exit status", proc.returncode, 0,
                 (proc.stdout + proc.stderr).decode("utf-8", "replace").strip()):
        return rep
    with open(path, "rb") as f:
        new = f.read()
    leftovers = sorted(set(os.listdir(os.path.dirname(path))) - names)
    check("no temporary file left", leftovers, [])

    # The bytes outside the tags, in the old and the new file.
    old_v1 = 128 if old[-128:-125] == b"TAG" else 0
    old_v2end = oracle.tag_end(entry, old)
    middle = old[old_v2end:len(old) - old_v1]
    keeps_v1 = bool(old_v1) and "--v1" not in op.remove or bool(op.v1)
    new_v1 = 128 if keeps_v1 else 0
    unchanged = op.changes_nothing(before)
    touches_v2 = (bool(op.v2) and not unchanged) or "--v2" in op.remove
    # A tag the command left alone keeps its own layout (a legacy size field).
    new_v2end = oracle.tag_end({}, new) if touches_v2 else old_v2end
    has_v2 = new[:3] == b"ID3"
    if unchanged:
        check("file byte for byte as it was", new == old, True, "no value changed")
    check("ID3v2 present", has_v2, (old[:3] == b"ID3" or touches_v2) and "--v2" not in op.remove)
    if has_v2 and (touches_v2 or old[:3] == b"ID3" and old[3] == 3):
        check("written tag version", new[3], 3)
    same = new[new_v2end:len(new) - new_v1] == middle
    check("audio and other bytes between the tags unchanged",
          "same" if same else f"{len(new) - new_v2end - new_v1} other bytes", "same",
          f"the {len(middle)} bytes from offset {old_v2end} of the old file")
    check("file length: tag + audio + ID3v1", len(new), new_v2end + len(middle) + new_v1)
    if new_v1:
        check("ID3v1 is exactly the last 128 bytes", new[-128:-125], b"TAG")
    if not op.v1 and "--v1" not in op.remove:
        check("ID3v1 block untouched", new[len(new) - new_v1:] if new_v1 else b"", old[len(old) - old_v1:] if old_v1 else b"")
    if not op.v2 and "--v2" not in op.remove:
        check("ID3v2 tag untouched", new[:new_v2end] == old[:old_v2end], True,
              f"old tag {old_v2end} bytes, new {new_v2end}")

    # The decoders.
    # The damaged layouts mislead the decoders: their audio is decoded from
    # where the tag really ends, on both sides; and the players are asked
    # only once the command has replaced or removed such a tag.
    misread = entry.get("misread_by_others")
    if misread:
        ours_md5, err = pcm_md5(data=new[new_v2end:])
    else:
        ours_md5, err = pcm_md5(path)
    check("decoded audio (md5 of ffmpeg's PCM)", ours_md5, original_md5, err)
    if not misread or touches_v2:
        if misread:
            check("ffmpeg decodes the file", pcm_md5(path)[0] is not None, True)
        secs = mpg123_seconds(path)
        check("mpg123 -t plays it", secs, before.get("Duration"), "seconds, within 1",
              ok=secs is not None and abs(secs - before.get("Duration", 0)) <= 1)

    after = varnel_info(cli, path)
    if "error" in after:
        check("info after", after["error"], "", ok=False)
        return rep

    # ID3v1 values and bytes.
    _, old_v1_values = oracle.id3v1_values(old)
    has_new_v1, new_v1_values = oracle.id3v1_values(new)
    if op.v1:
        want = expected_v1(old_v1_values, op.v1)
        for key in oracle.V1_KEYS:
            check("ID3v1 " + key, new_v1_values[key], want[key], "set" if key in op.v1 else "unchanged")
            check("info after: " + key, after.get(key), new_v1_values[key])
        v11 = old_v1 and old[-3] == 0 and old[-2] != 0
        comment = v1_field_bytes(op.v1.get("Comment", old_v1_values["Comment"]), 30)
        keeps_track = v11 and len(comment) <= 28
        if keeps_track:
            check("ID3v1.1 track byte kept", (new[-3], new[-2]), (0, old[-2]))
        for key, value in op.v1.items():
            if key != "Genre":
                width = 4 if key == "Year" else 28 if key == "Comment" and keeps_track else 30
                offset = {"Title": 3, "Artist": 33, "Album": 63, "Year": 93, "Comment": 97}[key]
                raw = v1_field_bytes(value, width)
                check(f"ID3v1 {key} bytes", new[-128 + offset:-128 + offset + width],
                      raw + b"\x00" * (width - len(raw)), "CP936, cut on a character boundary")
        if "Genre" in op.v1 and op.v1["Genre"] not in oracle.GENRE_NAMES:
            check("ID3v1 genre byte of an empty genre", new[-1], 255)
    check("HasID3v1 after", after.get("HasID3v1"), has_new_v1)

    # ID3v2 values, as mutagen and we read them back.
    tags = None
    mutagen_read = True
    if has_v2 and op.v2:
        try:
            tags = oracle.load_id3(path)
        except Exception as e:  # noqa: BLE001 - mutagen refusing our tag is the finding
            # A damaged tag left as it was (its bytes checked above) is not ours.
            if touches_v2:
                check("mutagen reads the new tag", repr(e), "", ok=False)
                return rep
            mutagen_read = False
    theirs = oracle.id3v2_values(tags)
    for key, value in op.v2.items():
        value = before[key] if value is CURRENT else value
        if mutagen_read:
            check(f"mutagen reads {key}", theirs[key], value)
        check(f"info after: {key}", after.get(key), value)
    if not op.remove or "--v2" not in op.remove:
        for key in oracle.V2_KEYS:
            if key not in op.v2:
                check(f"info after: {key} unchanged", after.get(key), before.get(key))
    if op.v2:
        check_frames(check, entry, old, new, op, before)
    return rep


def changed_keys(op, before):
    return {k for k, v in op.v2.items() if v is not CURRENT and v != before.get(k)}


def check_frames(check, entry, old, new, op, before):
    changed = changed_keys(op, before)
    ids = {oracle.V2_FRAME_OF[k] for k in changed}
    _, new_frames = oracle.parse_id3v2_frames(new)
    if "Year2" in changed:
        # A year that changed leaves no date behind that says otherwise; one
        # that was cleared takes its day and time along.
        dates = {"TDRC"} | ({"TDAT", "TIME"} if not op.v2["Year2"] else set())
        ids |= dates
        check("no date left beside the year", sorted(f for f, _, _ in new_frames if f in dates), [])
    for key in changed:
        fid = oracle.V2_FRAME_OF[key]
        value = op.v2[key]
        mine = [p for f, _, p in new_frames if f == fid]
        if fid.startswith("T") and mine:
            check(f"{fid} encoding byte", mine[0][0], 0 if value.isascii() else 1,
                  "0 for ASCII, else UTF-16 with a byte-order mark")
            if mine[0][0] == 1:
                check(f"{fid} byte-order mark", mine[0][1:3] in (b"\xff\xfe", b"\xfe\xff"), True)
    old_major, old_frames = oracle.parse_id3v2_frames(old, oracle.tag_end(entry, old))
    if old_major == 3:
        # Byte for byte: what was not edited comes back as it was.
        # An edited member replaces one frame of its ID (COMM and USLT: the
        # one it was read from); the other frames of that ID stay too.
        new_set = [tuple(f) for f in new_frames]
        old_set = [tuple(f) for f in old_frames]
        gone = [f[0] for f in old_frames if tuple(f) not in new_set]
        added = [f[0] for f in new_frames if tuple(f) not in old_set]
        over = lambda fids: sorted(f for f in set(fids) if fids.count(f) > (1 if f in ids else 0))
        check("frames not edited are byte-identical", over(gone), [], "frame IDs lost or altered")
        check("no frame added beyond the edited ones", over(added), [])
        others = [f for f in old_frames if f[0] not in KNOWN_IDS | ids]
        check("order of the other frames kept",
              [f[0] for f in new_frames if f[0] not in KNOWN_IDS | ids], [f[0] for f in others])
    elif old_major in (2, 4):
        old_t = load_translated_bytes(old[:oracle.tag_end(entry, old)])
        new_t = load_translated_bytes(new[:oracle.tag_end({}, new)])
        if isinstance(new_t, Exception):
            check("mutagen reads the converted tag", repr(new_t), "", ok=False)
            return
        replaced = {}  # edited frame ID -> keys of the old tag not carried over
        for key, frame in (old_t.items() if old_t is not None and not isinstance(old_t, Exception) else []):
            fid = "TYER" if key[:4] == "TDRC" else key[:4]
            same = key in new_t and semantic(new_t[key]) == semantic(frame)
            if fid in ids and not same:
                replaced.setdefault(fid, []).append(key)
                continue
            check(f"frame {key} carried over from 2.{old_major}",
                  semantic(new_t[key]) if key in new_t else "missing", semantic(frame))
        check("at most one frame per edited member replaced",
              {f: k for f, k in replaced.items() if len(k) > 1}, {})


KNOWN_IDS = set(oracle.V2_FRAME_OF.values())

BATCH = Op("one batch over twice the matrix", v1={"Title": "批量 batch"}, v2={"Title2": "批量", "Album2": "Batch"})


def run_batch(cli, entries, matrix, md5s, tmproot, pool):
    """One `set` over two copies of every short file (more files than the
    record cache holds), checked file by file like the single saves."""
    work = tempfile.mkdtemp(dir=tmproot)
    cases = [(Case(e, os.path.join(matrix, e["name"]), BATCH), f"{copy}-{e['name']}")
             for copy in (1, 2) for e in entries if not e.get("long")]
    prepared = list(pool.map(lambda c: prepare(cli, c[0], work, c[1]), cases))
    paths = [p for p, _, _ in prepared]
    proc = subprocess.run([cli, *BATCH.args({}), *paths], capture_output=True)
    names = {c[1] for c in cases}
    # Lines of one file's result (a file done on stdout, a failure on stderr);
    # the exit status belongs to the whole run.
    lines = {line.split(": ")[0]: line for line in (proc.stdout + proc.stderr).decode("utf-8", "replace").splitlines()}
    known = subprocess.CompletedProcess(proc.args, 0, b"", b"")

    def one(i):
        (case, _), (path, old, before) = cases[i], prepared[i]
        line = lines.get(path, "")
        own = known if line.endswith(": ok") else subprocess.CompletedProcess(proc.args, 1, line.encode(), b"")
        return verify(cli, case, md5s[case.name], path, old, before, own, names)
    results = list(pool.map(one, range(len(cases))))
    results.append([("(batch)", "exit status of the batch", proc.returncode,
                     1 if any(not line.endswith(": ok") for line in lines.values()) else 0, "", None)])
    return results


def duplicate_text_frames(cli, matrix, tmproot):
    """A 2.3 tag holding TPE1 twice (mutagen reads both values): a save of
    another value keeps both frames, one of the artist writes one."""
    rep = []
    name = "hand_v23_two_tpe1.mp3"
    with open(os.path.join(matrix, "plain_cbr128_info.mp3"), "rb") as f:
        audio = f.read()
    body = (frame23(b"TPE1", text_payload(0, "piman")) + frame23(b"TIT2", text_payload(0, "title"))
            + frame23(b"TPE1", text_payload(0, "jzig")))
    path = os.path.join(tempfile.mkdtemp(dir=tmproot), name)
    with open(path, "wb") as f:
        f.write(tag_header(3, 0, synchsafe(len(body) + 100)) + body + bytes(100) + audio)

    def check(key, ours, theirs, source="mutagen"):
        rep.append((name, key, ours, theirs, source, None))

    check("mutagen reads both before", oracle.load_id3(path)["TPE1"].text, ["piman", "jzig"])
    check("Artist2 shows the first", varnel_info(cli, path).get("Artist2"), "piman", "varnel-cli info")
    for key, value, artists in (("Title2", "new", ["piman", "jzig"]), ("Artist2", "one", ["one"])):
        proc = subprocess.run([cli, "set", "--v2", f"{key}={value}", path], capture_output=True)
        check(f"set {key}: exit status", proc.returncode, 0, proc.stderr.decode("utf-8", "replace"))
        tags = oracle.load_id3(path)
        check(f"set {key}: mutagen reads TPE1", tags["TPE1"].text, artists)
        check(f"set {key}: mutagen reads {key}", str(tags[oracle.V2_FRAME_OF[key]]), value)
    return rep


def load_translated_bytes(tag):
    with tempfile.NamedTemporaryFile(suffix=".id3") as f:
        f.write(tag)
        f.flush()
        return load_translated(f.name)


def main():
    cli, matrix = sys.argv[1], sys.argv[2]
    with open(os.path.join(matrix, "manifest.json"), encoding="utf-8") as f:
        entries = json.load(f)
    probe = subprocess.run([cli, "set", "--v1", "Title=x", os.devnull], capture_output=True)
    if probe.returncode == 2 and b"not built yet" in probe.stderr:
        print("varnel-cli set is not built yet; skipping")
        sys.exit(77)

    rep = Report("realfiles write", KNOWN_FAILURES)
    tmproot = tempfile.mkdtemp(prefix="varnel-write-")
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
            def original_md5(entry):
                path = os.path.join(matrix, entry["name"])
                if entry.get("misread_by_others"):
                    with open(path, "rb") as f:
                        data = f.read()
                    return pcm_md5(data=data[oracle.tag_end(entry, data):])[0]
                return pcm_md5(path)[0]
            md5s = dict(zip([e["name"] for e in entries], pool.map(original_md5, entries)))
            cases = [Case(e, os.path.join(matrix, e["name"]), op) for e in entries for op in OPS
                     if op.long_files or not e.get("long")]
            for result in pool.map(lambda c: run_case(cli, c, md5s[c.name], tmproot), cases):
                for file, key, ours, theirs, source, ok in result:
                    rep.check(file, key, ours, theirs, source, ok)
            for result in run_batch(cli, entries, matrix, md5s, tmproot, pool):
                for file, key, ours, theirs, source, ok in result:
                    rep.check(file, key, ours, theirs, source, ok)
            for file, key, ours, theirs, source, ok in duplicate_text_frames(cli, matrix, tmproot):
                rep.check(file, key, ours, theirs, source, ok)
    finally:
        shutil.rmtree(tmproot, ignore_errors=True)
    sys.exit(rep.finish())


if __name__ == "__main__":
    main()
