#!/usr/bin/env bash
# The other formats' unit against a plain TagLib C++ loop: reading N files of
# each format (target: at most 1.2 x the loop), and a save of a 30 MB FLAC
# against the crash-safe copy floor (bench-floor saferewrite: read, new file
# beside the old one, fsync, rename, fsync of the folder; target: at most
# 1.2 x); see bench/README.md.
#
#   bench/formats.sh [N]     (default: 2000)
#
# The files are copies of the small files the unit's tests make
# (tags/formats/tests/make_fixtures.py); the runs of a round are interleaved
# so that the load of a shared machine falls on each alike.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
n="${1:-2000}"

cmake --build "$build" --parallel 4 --target varnel_bench_formats varnel_bench_floor >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/varnel-formats.XXXXXX")"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$root/tags/formats/tests/make_fixtures.py" "$work/fixtures"
ffmpeg -v error -f lavfi -i "anoisesrc=sample_rate=44100:amplitude=1:seed=1" -ac 2 -t 330 \
  -c:a flac -sample_fmt s16 -metadata title=大文件 "$work/big.flac"
/usr/bin/python3 - "$build/bin" "$work" "$n" <<'PY'
import os, shutil, statistics, subprocess, sys, time
bin_dir, work, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
formats = {"FLAC": "flac.flac", "Ogg Vorbis": "vorbis.ogg", "Opus": "opus.opus", "M4A (AAC)": "aac.m4a",
           "WavPack": "wavpack.wv", "APE": "ape.ape"}
def run(*args, stdin=None):
    start = time.perf_counter()
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, input=stdin)
    return time.perf_counter() - start
print(f"reading {n} files of each format (median of 5, warm cache)")
print(f"{'format':<12} {'unit s':>8} {'TagLib s':>9} {'ratio':>6}")
for name, fixture in formats.items():
    folder = os.path.join(work, "corpus", fixture)
    os.makedirs(folder)
    src = os.path.join(work, "fixtures", fixture)
    files = [shutil.copyfile(src, os.path.join(folder, f"{i:05d}{os.path.splitext(fixture)[1]}")) for i in range(n)]
    listing = "\n".join(files).encode()
    unit, plain = [], []
    for _ in range(5):
        unit.append(run(f"{bin_dir}/bench-formats", "read", "-", stdin=listing))
        plain.append(run(f"{bin_dir}/bench-formats", "taglib", "-", stdin=listing))
    u, p = statistics.median(unit), statistics.median(plain)
    print(f"{name:<12} {u:8.3f} {p:9.3f} {u / p:6.2f}")
big = os.path.join(work, "big.flac")
save, floor = [], []
for _ in range(7):
    save.append(run(f"{bin_dir}/bench-formats", "save", big))
    floor.append(run(f"{bin_dir}/bench-floor", "saferewrite", big))
s, f = statistics.median(save), statistics.median(floor)
mb = os.path.getsize(big) / 1e6
print(f"save of a {mb:.0f} MB FLAC: unit {s:.3f} s, crash-safe copy floor {f:.3f} s, ratio {s / f:.2f}")
PY
