#!/usr/bin/env python3
"""Runs two builds of bench-window in turn, R times each, under the same
conditions, and prints the median time of every operation side by side.

    compare-window.py [--runs R] BEFORE AFTER [-- BENCH ARGUMENTS...]

BEFORE and AFTER are bench-window executables (for example one copied aside
before a change). The times are those "with paint"; the last columns are
the per-unit times and the after/before ratio.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys

LINE = re.compile(r"^(?P<name>.{26}) +(?P<command>[\d.]+) ms +(?P<total>[\d.]+) ms"
                  r"(?: +(?P<unit>[\d.]+) ms/(?P<per>\w+))?")
MEMORY = re.compile(r"peak (?P<peak>[\d.]+) MiB")


def run(binary, arguments):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    output = subprocess.run([binary] + arguments, env=environment, capture_output=True, text=True,
                            check=True).stdout
    times, units, peak = {}, {}, None
    for line in output.splitlines():
        match = LINE.match(line)
        if match:
            name = match["name"].strip()
            times[name] = float(match["total"])
            if match["unit"]:
                units[name] = (float(match["unit"]), match["per"])
        elif line.startswith("!!"):
            print(f"{binary}: {line}", file=sys.stderr)
        memory = MEMORY.search(line)
        if memory:
            peak = float(memory["peak"])
    return times, units, peak


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("bench_arguments", nargs="*")
    options = parser.parse_args()

    samples = {"before": [], "after": []}
    for _ in range(options.runs):
        for side in ("before", "after"):
            samples[side].append(run(getattr(options, side), options.bench_arguments))

    order = list(samples["before"][0][0])
    order += [name for name in samples["after"][0][0] if name not in order]
    print(f"{'operation':26} {'before':>12} {'after':>12} {'before/unit':>16} {'after/unit':>16} {'ratio':>7}")
    for name in order:
        medians = {}
        per_unit = {}
        for side in ("before", "after"):
            values = [times[name] for times, _, _ in samples[side] if name in times]
            medians[side] = statistics.median(values) if values else float("nan")
            units = [u[name] for _, u, _ in samples[side] if name in u]
            per_unit[side] = (f"{statistics.median(v for v, _ in units):.3f} ms/{units[0][1]}" if units else "")
        ratio = medians["after"] / medians["before"] if medians["before"] else float("nan")
        print(f"{name:26} {medians['before']:9.2f} ms {medians['after']:9.2f} ms "
              f"{per_unit['before']:>16} {per_unit['after']:>16} {ratio:7.2f}")
    peaks = {side: statistics.median(p for _, _, p in samples[side] if p is not None) for side in samples}
    print(f"{'peak memory':26} {peaks['before']:8.1f} MiB {peaks['after']:8.1f} MiB")


if __name__ == "__main__":
    main()
