#!/usr/bin/env bash
# Lays out the project's own C++ sources with .clang-format.
#
#   scripts/format.sh           rewrites every file that differs, naming it
#   scripts/format.sh --check   names the files that differ, changes nothing,
#                               and exits 1 when there is one
#   scripts/format.sh FILE...   only these files (with or without --check)
#
# Only clang-format 14 is used (Debian 12's clang-format package; set
# CLANG_FORMAT to pick a binary): other versions lay out the same code
# differently, and the check would then fail on code nobody changed.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi

formatter=${CLANG_FORMAT:-}
if [ -z "$formatter" ]; then
  formatter=clang-format-14
  command -v "$formatter" >/dev/null || formatter=clang-format
fi
if ! command -v "$formatter" >/dev/null; then
  echo "format.sh: clang-format 14 is missing (Debian package clang-format)" >&2
  exit 2
fi
if ! "$formatter" --version | grep -q 'version 14\.'; then
  echo "format.sh: $("$formatter" --version) is not clang-format 14" >&2
  exit 2
fi

# The C++ of the layers, their tests and the benchmarks; never a build tree,
# and never a generated table (the .inc files of tags/ are made by
# the scripts/gen_*.py scripts).
folders=(tags core ui util app bench tests packaging)
files=()
if [ $# -gt 0 ]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
    "${folders[@]/%//*.cpp}" "${folders[@]/%//*.h}" | sort -u)
else
  mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
fi

# Only files that differ are rewritten, so the rest keep their times and
# nothing is rebuilt for them.
differ=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  "$formatter" --style=file "$f" | cmp -s - "$f" && continue
  echo "$f"
  if [ "$check" = 1 ]; then
    differ=1
  else
    "$formatter" --style=file -i "$f"
  fi
done
exit "$differ"
