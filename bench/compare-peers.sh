#!/usr/bin/env bash
# Times varnel-cli against kid3-cli, mid3v2, eyeD3, id3v2, a mutagen loop and
# the plain system-call floor of each workload; see bench/README.md.
#
#   bench/compare-peers.sh [--n 200,2000] [--repeat 3] [--tools kid3-cli,mid3v2]
#                          [--big-mb 500] [--workdir DIR]
#
# BUILD_DIR (default: build) is configured and built first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

for tool in lame kid3-cli mid3v2 eyeD3 id3v2; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (Debian: lame kid3-cli python3-mutagen eyed3 id3v2)" >&2; exit 1; }
done
/usr/bin/python3 -c "import mutagen" 2>/dev/null || { echo "missing: python3-mutagen" >&2; exit 1; }

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target varnel-cli varnel_bench_floor varnel_bench_measure >/dev/null

exec /usr/bin/python3 "$root/bench/compare_peers.py" --bin "$build/bin" "$@"
