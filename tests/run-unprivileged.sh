#!/usr/bin/env bash
# Runs a test program whose cases need permission bits to bite. Root ignores
# them, so when the suite runs as root the program runs as the unprivileged
# user "nobody"; exit 77 (skipped) where that user cannot reach the program.
#
#   run-unprivileged.sh TEST-PROGRAM [ARGUMENTS...]
set -u
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
command -v setpriv >/dev/null || exit 77
id nobody >/dev/null 2>&1 || exit 77
run=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env TMPDIR=/tmp HOME=/tmp)
"${run[@]}" test -x "$1" || exit 77
exec "${run[@]}" "$@"
