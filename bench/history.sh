#!/usr/bin/env bash
# What the history costs: `varnel-cli set` over N files with the history,
# without it (--no-history) and by the previous build (target: at most 10%
# more than without), `varnel-cli undo` of that set (target: no more than the
# set), and the history's size after `cover set` of one 300 KB picture on the
# N files (target: under 10 MB); see bench/README.md.
#
#   bench/history.sh [N]     (default: 2000; PREVIOUS=path/to/varnel-cli of
#                             the build to compare, default /work/main's;
#                             ROUNDS=R rounds, default 9)
#
# The corpus is make_corpus.py's. Each round writes other values, so that
# every set changes every file; the runs of a round are interleaved, each in
# each place in turn, and the disk's write-back of one run is done before the
# next starts, so that the load of a shared machine falls on each alike.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
n="${1:-2000}"
previous="${PREVIOUS:-/work/main/build/bin/varnel-cli}"

cmake --build "$build" --parallel 4 --target varnel-cli >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/varnel-history.XXXXXX")"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$root/bench/make_corpus.py" "$work/corpus" "$n" >/dev/null
/usr/bin/python3 - "$build/bin/varnel-cli" "$previous" "$work" <<'PY'
import glob, os, shutil, statistics, subprocess, sys, time
cli, previous, work = sys.argv[1:]
files = sorted(glob.glob(work + "/corpus/*.mp3"))
env = {**os.environ, "XDG_STATE_HOME": work + "/state"}
def once(program, *args):
    # The write-back of the run before is not this run's to pay for.
    os.sync()
    start = time.perf_counter()
    done = subprocess.run([program, *args], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    if done.returncode != 0:
        sys.exit(f"{program} {args[0]} failed: {done.stderr.decode()[:500]}")
    return time.perf_counter() - start
def du(folder):
    return sum(os.path.getsize(os.path.join(d, f)) for d, _, names in os.walk(folder) for f in names)
runs = {"previous build": [], "no history": [], "history": [], "undo": []}
sets = [("previous build", previous, []), ("no history", cli, ["--no-history"]), ("history", cli, [])]
for round in range(int(os.environ.get("ROUNDS", "9"))):
    # Each takes each place in the round in turn.
    for name, program, options in sets[round % 3:] + sets[:round % 3]:
        mark = name[0].upper()
        runs[name].append(once(program, *options, "set", "--v2", f"Album2={mark}{round:03d}", "--v1",
                               f"Year=1{round:03d}", *files))
        if name == "history":
            runs["undo"].append(once(cli, "undo"))
            # The undone files back as the set left them, for the next run.
            once(cli, "redo")
    subprocess.run([cli, "history", "--clear"], env=env, check=True)
m = {name: statistics.median(times) for name, times in runs.items()}
for name, t in m.items():
    # The best run too: on a shared machine the least disturbed one.
    print(f"{name:>15}: {t * 1000:8.1f} ms over {len(files)} files (best {min(runs[name]) * 1000:.1f} ms)")
print(f"history / no history: {m['history'] / m['no history']:.3f}; "
      f"history / previous build: {m['history'] / m['previous build']:.3f}; undo / set: {m['undo'] / m['history']:.3f}")
cover = work + "/cover.jpg"
with open(cover, "wb") as f:
    # A JPEG of 300 KB: its markers whole, the rest filler in an APP segment's worth of data.
    body = bytes((i * 7) % 251 for i in range(300 * 1024))
    chunks = [body[i:i + 65533] for i in range(0, len(body), 65533)]
    app = b"".join(b"\xff\xe1" + (len(chunk) + 2).to_bytes(2, "big") + chunk for chunk in chunks)
    sof = b"\xff\xc0\x00\x0b\x08\x00\x10\x00\x10\x01\x01\x11\x00"
    f.write(b"\xff\xd8" + app + sof + b"\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00" + b"\x00" * 64 + b"\xff\xd9")
subprocess.run([cli, "history", "--clear"], env=env, check=True)
t = once(cli, "cover", "set", cover, *files)
print(f"cover set of a {os.path.getsize(cover) // 1024} KB picture on {len(files)} files: {t * 1000:.0f} ms, "
      f"history {du(work + '/state/varnel/history') / 1e6:.2f} MB")
PY
