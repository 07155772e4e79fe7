#!/usr/bin/env bash
# `varnel-cli fix-text --dry-run` against `varnel-cli info` on the same files
# (target: under 2 ×); see bench/README.md.
#
#   bench/fix-text.sh [N]     (default: 2000)
#   BASELINE_CLI=/other/varnel-cli bench/fix-text.sh   (also times that build
#                              alike and prints this build's time over its)
#
# Two folders of N files: the corpus as make_corpus.py makes it (tags of
# mutagen, nothing to repair), and the same files with legacy GBK bytes, UTF-8
# in a Latin-1 frame and mojibake in three frames each (every file repaired).
# The page cache is warm; the three runs of a round are interleaved so that the
# load of a shared machine falls on each alike.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
n="${1:-2000}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target varnel-cli >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/varnel-fixtext.XXXXXX")"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$root/bench/make_corpus.py" "$work/corpus" "$n"
cp -r "$work/corpus" "$work/legacy"
/usr/bin/python3 - "$work/legacy" <<'PY'
import glob, sys
from mutagen import id3
for i, path in enumerate(sorted(glob.glob(sys.argv[1] + "/*.mp3"))):
    tags = id3.ID3(path)
    tags.add(id3.TIT2(encoding=0, text=f"周杰伦 {i}".encode("gbk").decode("latin1")))
    tags.add(id3.TPE1(encoding=1, text="å‘¨æ°ä¼¦"))
    tags.add(id3.TALB(encoding=0, text="七里香".encode("utf-8").decode("latin1")))
    tags.save(path, v2_version=3, v1=1)
PY
/usr/bin/python3 - "$build/bin/varnel-cli" "${BASELINE_CLI:-}" "$work/corpus" "$work/legacy" <<'PY'
import glob, statistics, subprocess, sys, time
cli, baseline = sys.argv[1], sys.argv[2]
for folder in sys.argv[3:]:
    files = sorted(glob.glob(folder + "/*.mp3"))
    def once(program, args):
        start = time.perf_counter()
        subprocess.run([program, *args, *files], stdout=subprocess.DEVNULL, check=False)
        return time.perf_counter() - start
    times = {}
    for _ in range(15):
        for program in filter(None, (cli, baseline)):
            for name, args in (("info", ["info"]), ("fix", ["fix-text", "--dry-run"])):
                times.setdefault((program, name), []).append(once(program, args))
    i, f = statistics.median(times[(cli, "info")]), statistics.median(times[(cli, "fix")])
    print(f"{folder.rsplit('/', 1)[1]}: {len(files)} files, info {i * 1000:.1f} ms, "
          f"fix-text --dry-run {f * 1000:.1f} ms, ratio {f / i:.2f}")
    if baseline:
        bi, bf = statistics.median(times[(baseline, "info")]), statistics.median(times[(baseline, "fix")])
        print(f"  baseline: info {bi * 1000:.1f} ms, fix-text --dry-run {bf * 1000:.1f} ms; "
              f"this build over the baseline: info {i / bi:.2f}, fix-text {f / bf:.2f}")
PY
