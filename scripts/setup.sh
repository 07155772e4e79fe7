#!/usr/bin/env bash
# The Debian packages that building, running and testing Varnel need, the
# installation of those that are missing, and the build of one tree. Sourced by
# run.sh and test.sh.
#
# apt-get runs only when a package is missing, through sudo only when not
# root. VARNEL_NO_APT=1 never runs apt: it names what is missing and goes on.
set -euo pipefail

VARNEL_PACKAGES=(
  # build
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev
  zlib1g-dev
  # the other formats' tags (FLAC, Ogg, Opus, MP4, APE, WavPack)
  libtag1-dev
  # collation and Han-to-Latin transliteration (sorting and pinyin search),
  # Simplified/Traditional Chinese conversion
  libicu-dev libopencc-dev libopencc-data
  # what scripts/gen_text_scores.py builds the detection's tables from: the
  # Unihan database, a Korean word list, a Japanese dictionary and a Chinese
  # word list
  unicode-data hunspell-ko skkdic elpa-pyim-basedict
  # playback of MP3 through Qt Multimedia's GStreamer back end
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # Simplified Chinese text on screen, and Qt's own dialogs in Chinese
  fonts-noto-cjk qt6-translations-l10n
  # the English translation: lupdate, lrelease and their CMake functions
  qt6-tools-dev qt6-l10n-tools
  # tests: real files made and read by other programs, sanitizers, fuzzing
  python3 python3-mutagen python3-taglib lame mpg123 ffmpeg flac eyed3 id3v2 kid3-cli
  clang libclang-rt-14-dev
  # the layout of the sources (scripts/format.sh)
  clang-format
  xvfb xauth desktop-file-utils dpkg-dev file
  # the package's checks: its lint, its AppStream file, its manual pages, its completion
  lintian appstream bash-completion man-db
  # a file system that ignores letter case (exFAT through FUSE), for renames
  exfat-fuse exfatprogs
)

varnel_missing_packages() {
  local p missing=()
  for p in "${VARNEL_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

varnel_install_packages() {
  local missing
  missing=$(varnel_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "${VARNEL_NO_APT:-0}" = 1 ]; then
    echo "VARNEL_NO_APT=1: not installing the missing Debian packages: $missing" >&2
    return 0
  fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing Debian packages: $missing" >&2
      echo "Install them as root, or set VARNEL_NO_APT=1 to go on without them." >&2
      return 1
    fi
    sudo="sudo"
  fi
  echo "Installing missing Debian packages: $missing"
  # An empty or stale package index makes install fail; refresh it first.
  $sudo apt-get update
  # Through env, as sudo would drop a variable set before it.
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
}

# Configures and builds one tree; further arguments go to cmake.
varnel_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}
