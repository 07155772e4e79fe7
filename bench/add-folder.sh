#!/usr/bin/env bash
# Adding folders of 1,000 and 10,000 files to the track list against
# `varnel-cli info` on the same files; see bench/README.md.
#
#   bench/add-folder.sh [SIZES...]     (default: 1000 10000)
#
# The folders hold hard links to eight corpus files (every fourth with a
# cover), so 10,000 files cost no disk space; the page cache is warm.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1000 10000)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target varnel-cli varnel_bench_add_folder >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/varnel-addfolder.XXXXXX")"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$root/bench/make_corpus.py" "$work/seed" 8
folders=()
for n in "${sizes[@]}"; do
  d="$work/n$n"
  /usr/bin/python3 -c '
import os, sys
seed, d, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.makedirs(d)
for i in range(n):
    os.link(f"{seed}/track{i % 8:05d}.mp3", f"{d}/song{i:05d}.mp3")' "$work/seed" "$d" "$n"
  folders+=("$d")
done
"$build/bin/bench-add-folder" --cli "$build/bin/varnel-cli" "${folders[@]}"
