#!/usr/bin/env bash
# Runs the tests that need permission bits to bite. Root ignores them, so when
# the suite runs as root (as CI does) they run again as the unprivileged user
# "nobody"; exit 77 (skipped) where that user cannot reach the test program.
set -u
tests=$1
filter=$2
if [ "$(id -u)" -ne 0 ]; then
  exec "$tests" --gtest_filter="$filter"
fi
command -v setpriv >/dev/null || exit 77
id nobody >/dev/null 2>&1 || exit 77
run=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env TMPDIR=/tmp HOME=/tmp)
"${run[@]}" test -x "$tests" || exit 77
exec "${run[@]}" "$tests" --gtest_filter="$filter"
