"""Times varnel-cli against the tag tools its users would pick instead, and
against plain system-call loops that give the floor of each workload.

Run through compare-peers.sh, which builds the helpers first. Every workload
runs on a fresh copy of the corpus (made before the clock starts); each run is
repeated and the median is shown. The page cache is warm throughout: the
figures compare the tools' own work, not the disk.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PY = "/usr/bin/python3"  # Debian's, with mutagen
NEW_TITLE = "新标题 New Title"


class Tools:
    def __init__(self, bindir):
        self.cli = os.path.join(bindir, "varnel-cli")
        self.floor = os.path.join(bindir, "bench-floor")
        self.measure = os.path.join(bindir, "bench-measure")


def kid3_per_file(files, *commands):
    """kid3-cli shows one file's facts and tags only when that file alone is
    selected."""
    args = ["kid3-cli"]
    for f in files:
        args += ["-c", "select none", "-c", "select " + os.path.basename(f)]
        for c in commands:
            args += ["-c", c]
    return args + [os.path.dirname(files[0])]


# workload -> tool -> function(tools, files) giving the commands to time
# (their costs are added up: eyeD3 needs one run per tag).
WORKLOADS = {
    "read": {
        "varnel-cli": lambda t, f: [[t.cli, "info", *f]],
        "kid3-cli": lambda t, f: [kid3_per_file(f, "get")],
        "mid3v2": lambda t, f: [["mid3v2", "-l", *f]],  # tags only, no audio facts
        "eyeD3": lambda t, f: [["eyeD3", "--no-color", "--no-config", *f],
                               ["eyeD3", "--no-color", "--no-config", "-1", *f]],
        "id3v2": lambda t, f: [["id3v2", "-l", *f]],  # tags only
        "mutagen loop": lambda t, f: [[PY, os.path.join(HERE, "mutagen_loop.py"), "read", *f]],
        "floor": lambda t, f: [[t.floor, "read", *f]],
    },
    "set title (both tags)": {
        "varnel-cli": lambda t, f: [[t.cli, "set", "--v1", "Title=New Title", "--v2", "Title2=" + NEW_TITLE, *f]],
        "kid3-cli": lambda t, f: [["kid3-cli", "-c", "select all", "-c", "set title 'New Title' 1",
                                   "-c", f"set title '{NEW_TITLE}' 2", "-c", "save", os.path.dirname(f[0])]],
        "mid3v2": lambda t, f: [["mid3v2", "-t", NEW_TITLE, *f]],  # writes 2.4, updates the ID3v1 tag
        "eyeD3": lambda t, f: [["eyeD3", "--no-color", "--no-config", "-Q", "-t", NEW_TITLE, *f],
                               ["eyeD3", "--no-color", "--no-config", "-Q", "-1", "-t", "New Title", *f]],
        "id3v2": lambda t, f: [["id3v2", "-t", NEW_TITLE, *f]],  # both tags
        "mutagen loop": lambda t, f: [[PY, os.path.join(HERE, "mutagen_loop.py"), "write", *f]],
        "floor": lambda t, f: [[t.floor, "inplace", *f]],
    },
    "rename %1 - %2": {
        "varnel-cli": lambda t, f: [[t.cli, "rename", "--mask", "%1 - %2", *f]],
        "kid3-cli": lambda t, f: [["kid3-cli", "-c", "select all", "-c", "fromtag '%{artist} - %{title}' 1",
                                   "-c", "save", os.path.dirname(f[0])]],
        "eyeD3": lambda t, f: [["eyeD3", "--no-color", "--no-config", "-Q", "--rename", "$artist - $title", *f]],
        "mutagen loop": lambda t, f: [[PY, os.path.join(HERE, "mutagen_loop.py"), "rename", *f]],
        "floor": lambda t, f: [[t.floor, "rename", *f]],
    },
}
READS = {"read"}  # workloads that change nothing and may share one copy


def run_measured(tools, commands, log):
    total = {}
    for cmd in commands:
        with tempfile.NamedTemporaryFile("r", suffix=".json") as out:
            proc = subprocess.run([tools.measure, "--out", out.name, "--", *cmd],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            rec = json.loads(open(out.name).read().splitlines()[-1])
        if rec["exit"] != 0:
            log.write(f"  ! {cmd[0]} exited {rec['exit']}: {proc.stderr.decode('utf-8', 'replace')[:300]}\n")
        for k, v in rec.items():
            if k == "maxrss_kb":
                total[k] = max(total.get(k, 0), v)
            elif k != "exit":
                total[k] = total.get(k, 0) + v
        total["failed"] = total.get("failed", False) or rec["exit"] != 0
    return total


def fresh_copy(master, dest):
    if os.path.exists(dest):
        shutil.rmtree(dest)
    subprocess.run(["cp", "-a", master, dest], check=True)
    subprocess.run(["sync", "-f", dest], check=False)
    return sorted(os.path.join(dest, n) for n in os.listdir(dest))


def median_run(tools, master, work, commands_of, repeat, shared_files, log):
    runs = []
    for _ in range(repeat):
        files = shared_files or fresh_copy(master, os.path.join(work, "run"))
        runs.append(run_measured(tools, commands_of(tools, files), log))
    runs.sort(key=lambda r: r["wall"])
    med = dict(runs[len(runs) // 2])
    med["cpu"] = statistics.median(r["user"] + r["sys"] for r in runs)
    return med


def fmt_row(name, r, n, best_peer, floor):
    per = r["wall"] / n * 1000
    cells = [f"{name:<34}", f"{r['wall']:8.3f}", f"{per:8.3f}", f"{r['cpu']:8.3f}",
             f"{r['maxrss_kb'] / 1024:8.1f}", f"{max(r['rchar'], 0) / 1e6:8.2f}", f"{max(r['wchar'], 0) / 1e6:10.2f}",
             f"{r['wall'] / best_peer:8.2f}" if best_peer else f"{'-':>8}",
             f"{r['wall'] / floor:8.2f}" if floor else f"{'-':>8}"]
    return " ".join(cells) + ("  (failed)" if r.get("failed") else "")


HEADER = (f"{'tool':<34} {'wall s':>8} {'ms/file':>8} {'cpu s':>8} {'peak MB':>8} {'read MB':>8} {'written MB':>10}"
          f" {'/peer':>8} {'/floor':>8}")


def bench_n(tools, args, n, log):
    work = os.path.join(args.workdir, f"n{n}")
    master = os.path.join(work, "corpus")
    os.makedirs(work, exist_ok=True)
    if not os.path.isdir(master) or len(os.listdir(master)) != n:
        shutil.rmtree(master, ignore_errors=True)
        subprocess.run([PY, os.path.join(HERE, "make_corpus.py"), master, str(n)], check=True)
    results = {}
    for workload, tools_of in WORKLOADS.items():
        results[workload] = {}
        shared = fresh_copy(master, os.path.join(work, "read")) if workload in READS else None
        for tool, commands_of in tools_of.items():
            if args.tools and tool not in args.tools and tool not in ("varnel-cli", "floor"):
                continue
            log.write(f"  N={n} {workload}: {tool}\n")
            log.flush()
            results[workload][tool] = median_run(tools, master, work, commands_of, args.repeat, shared, log)

    # The tag-writing paths on their own.
    extra = {}
    moving = lambda t, f: [[t.cli, "set", "--v2", "Title2=" + NEW_TITLE, *f]]  # padded 2.3 -> no padding
    extra["varnel v2 save moving the audio"] = median_run(tools, master, work, moving, args.repeat, None, log)
    extra["floor read+write+fsync"] = median_run(tools, master, work, lambda t, f: [[t.floor, "rewrite", *f]],
                                                 args.repeat, None, log)
    extra["floor crash-safe rewrite"] = median_run(
        tools, master, work, lambda t, f: [[t.floor, "saferewrite", *f]], args.repeat, None, log)
    extra["varnel v1-only save"] = median_run(
        tools, master, work, lambda t, f: [[t.cli, "set", "--v1", "Title=Other Title", *f]], args.repeat, None, log)
    # The rename's plan alone, and tags from the names ("trackNNNNN.mp3"):
    # the track number into both tags, a write like the title's.
    extra["varnel rename --dry-run"] = median_run(
        tools, master, work, lambda t, f: [[t.cli, "rename", "--dry-run", "--mask", "%1 - %2", *f]], args.repeat,
        None, log)
    extra["varnel tag-from-name (both tags)"] = median_run(
        tools, master, work, lambda t, f: [[t.cli, "tag-from-name", "--mask", "track%7", "--v1", "--v2", *f]],
        args.repeat, None, log)

    def same_length(t, f):
        # Untimed first save drops the padding; the timed one keeps the length.
        subprocess.run([t.cli, "set", "--v2", "Title2=" + NEW_TITLE, *f], stdout=subprocess.DEVNULL, check=True)
        return [[t.cli, "set", "--v2", "Title2=" + NEW_TITLE.replace("New", "Old"), *f]]
    extra["varnel same-length v2 save"] = median_run(tools, master, work, same_length, args.repeat, None, log)
    shutil.rmtree(os.path.join(work, "run"), ignore_errors=True)
    shutil.rmtree(os.path.join(work, "read"), ignore_errors=True)
    return results, extra


def print_tables(out, n, results, extra):
    out.write(f"\n=== N = {n} files ===\n")
    for workload, rows in results.items():
        peers = {k: v for k, v in rows.items() if k not in ("varnel-cli", "floor") and not v.get("failed")}
        best = min(peers.items(), key=lambda kv: kv[1]["wall"]) if peers else None
        floor = rows.get("floor", {}).get("wall")
        out.write(f"\n{workload}  (fastest peer: {best[0] if best else '-'})\n{HEADER}\n")
        for tool, r in rows.items():
            out.write(fmt_row(tool, r, n, best[1]["wall"] if best else None, floor) + "\n")
    out.write(f"\ntag-writing paths\n{HEADER}\n")
    for name, r in extra.items():
        out.write(fmt_row(name, r, n, None, None) + "\n")


def ratio_lines(n, results, extra):
    read, write, rename = results["read"], results["set title (both tags)"], results["rename %1 - %2"]
    lines = []

    def ratio(label, a, b, target):
        if a is None or b is None:
            return
        lines.append(f"N={n:<5} {label:<58} {a / b:7.3f}   (target {target})")

    w = lambda rows, k: rows[k]["wall"] if k in rows and not rows[k].get("failed") else None
    peers_write = [w(write, k) for k in ("mid3v2", "mutagen loop") if w(write, k)]
    fastest_rename = min((v["wall"] for k, v in rename.items() if k not in ("varnel-cli", "floor")), default=None)
    ratio("read: varnel-cli info / kid3-cli", w(read, "varnel-cli"), w(read, "kid3-cli"), "<= 0.1")
    ratio("read: varnel-cli info / read floor", w(read, "varnel-cli"), w(read, "floor"), "<= 2")
    ratio("ID3v1-only save / fastest of mid3v2, mutagen loop", extra["varnel v1-only save"]["wall"],
          min(peers_write, default=None), "< 1")
    ratio("same-length ID3v2 save / fastest of mid3v2, mutagen loop", extra["varnel same-length v2 save"]["wall"],
          min(peers_write, default=None), "< 1")
    ratio("audio-moving save / read+write+fsync floor", extra["varnel v2 save moving the audio"]["wall"],
          extra["floor read+write+fsync"]["wall"], "<= 1.5")
    ratio("audio-moving save / crash-safe rewrite floor (for comparison)",
          extra["varnel v2 save moving the audio"]["wall"], extra["floor crash-safe rewrite"]["wall"], "-")
    ratio("rename: varnel-cli / fastest peer", w(rename, "varnel-cli"), fastest_rename, "< 1")
    ratio("rename: varnel-cli / mutagen loop", w(rename, "varnel-cli"), w(rename, "mutagen loop"), "<= 0.5")
    ratio("rename: varnel-cli / rename floor", w(rename, "varnel-cli"), w(rename, "floor"), "<= 1.5")
    ratio("rename --dry-run / rename", extra["varnel rename --dry-run"]["wall"], w(rename, "varnel-cli"), "<= 1")
    ratio("tag-from-name / set title (both tags)", extra["varnel tag-from-name (both tags)"]["wall"],
          w(write, "varnel-cli"), "<= 1")
    return lines


def big_file_memory(tools, workdir, size_mb, log):
    """Peak memory of saving one file of size_mb whose audio must move."""
    d = os.path.join(workdir, "big")
    os.makedirs(d, exist_ok=True)
    subprocess.run([PY, os.path.join(HERE, "make_corpus.py"), d, "1"], check=True)
    one = os.path.join(d, "track00000.mp3")
    with open(one, "rb") as f:
        data = f.read()
    tag_end = 10 + ((data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9])
    head, audio, v1 = data[:tag_end], data[tag_end:-128], data[-128:]
    big = os.path.join(d, "big.mp3")
    with open(big, "wb") as f:
        f.write(head)
        for _ in range(size_mb * 1024 * 1024 // len(audio) + 1):
            f.write(audio)
        f.write(v1)
    r = run_measured(tools, [[tools.cli, "set", "--v2", "Title2=" + NEW_TITLE, big]], log)
    size = os.path.getsize(big)
    shutil.rmtree(d, ignore_errors=True)
    return size, r


def mount_of(path):
    """The mount point and options of the file system that holds path."""
    path = os.path.realpath(path)
    best = ("/", "")
    with open("/proc/self/mounts") as mounts:
        for line in mounts:
            fields = line.split()
            point = fields[1].replace("\\040", " ")
            inside = path == point or path.startswith(point.rstrip("/") + "/")
            if inside and len(point) >= len(best[0]):
                best = (point, f"{fields[2]} {fields[3]}")
    return best


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--bin", required=True, help="folder with varnel-cli, bench-floor and bench-measure")
    ap.add_argument("--n", default="200,2000", help="corpus sizes, comma-separated")
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--workdir", default=None)
    ap.add_argument("--tools", default="", help="peers to run (default: all), comma-separated")
    ap.add_argument("--big-mb", type=int, default=500, help="size of the one-file memory test; 0 skips it")
    args = ap.parse_args()
    args.tools = [t for t in args.tools.split(",") if t]
    tools = Tools(args.bin)
    own = args.workdir is None
    args.workdir = args.workdir or tempfile.mkdtemp(prefix="varnel-bench-")
    log = sys.stderr
    point, options = mount_of(args.workdir)
    # Saves that replace files free the old files' blocks; a file system
    # mounted with online discard pays a discard per file for it, which the
    # in-place floors never do.
    print(f"work folder {args.workdir} on {point}: {options}")
    # The journals of the timed renames stay in the work folder, not in the home.
    os.environ["XDG_STATE_HOME"] = os.path.join(args.workdir, "state")
    all_ratios = []
    try:
        for n in (int(x) for x in args.n.split(",")):
            results, extra = bench_n(tools, args, n, log)
            print_tables(sys.stdout, n, results, extra)
            all_ratios += ratio_lines(n, results, extra)
            sys.stdout.flush()
        print("\n=== ratios ===")
        print("\n".join(all_ratios))
        if args.big_mb:
            size, r = big_file_memory(tools, args.workdir, args.big_mb, log)
            print(f"\none {size / 1e6:.0f} MB file, ID3v2 save moving the audio: wall {r['wall']:.2f} s, "
                  f"peak memory {r['maxrss_kb'] / 1024:.1f} MB (target < 64 MB), written {r['wchar'] / 1e6:.0f} MB")
    finally:
        if own:
            shutil.rmtree(args.workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
