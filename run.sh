#!/usr/bin/env bash
# Installs what is missing, builds Varnel and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
varnel_install_packages
varnel_build build
if [ -x build/bin/varnel ]; then
  exec build/bin/varnel "$@"
else
  exec build/bin/varnel-cli --help
fi
