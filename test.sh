#!/usr/bin/env bash
# Installs what is missing, builds Varnel, and runs every test: the whole suite
# built with AddressSanitizer and UBSan, then the whole suite of the plain build
# (from which the Debian package is made and checked), after checking the
# layout of the code. Both builds treat warnings as errors.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
varnel_install_packages
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# The C++ is laid out by scripts/format.sh; a file that differs fails here,
# before the minutes of building.
scripts/format.sh --check

# Qt, fontconfig and GStreamer keep caches to the end of the process, which the
# leak checker would report as the window's own, so it checks leaks everywhere
# but there.
varnel_build build-asan -DVARNEL_SANITIZE=ON -DVARNEL_WERROR=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --parallel "$jobs" -L ui)
(cd build-asan && ctest --output-on-failure --parallel "$jobs" -LE "packaging|ui")

varnel_build build -DVARNEL_WERROR=ON
(cd build && ctest --output-on-failure --parallel "$jobs")
