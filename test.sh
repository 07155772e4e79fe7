#!/usr/bin/env bash
# Installs what is missing, builds Varnel, and runs every test: the whole suite,
# then the tag engine's tests again under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
varnel_install_packages
export QT_QPA_PLATFORM=offscreen

varnel_build build
(cd build && ctest --output-on-failure --parallel "$(nproc)")

varnel_build build-asan -DVARNEL_SANITIZE=ON -DVARNEL_BUILD_GUI=OFF
(cd build-asan && ctest --output-on-failure --parallel "$(nproc)" -L sanitize)
