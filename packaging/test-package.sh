#!/usr/bin/env bash
# Builds the Debian package from a configured build tree, unpacks it into a
# scratch root and checks that what it installs is complete and runs.
set -euo pipefail
build=${1:-build}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/varnel_*.deb | head -n 1)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends
dpkg -x "$deb" "$root"

for f in usr/bin/varnel usr/bin/varnel-cli usr/share/applications/varnel.desktop \
         usr/share/icons/hicolor/scalable/apps/varnel.svg usr/share/icons/hicolor/256x256/apps/varnel.png; do
  [ -e "$root/$f" ] || { echo "missing from the package: /$f"; exit 1; }
done
desktop-file-validate "$root/usr/share/applications/varnel.desktop"
file "$root/usr/share/icons/hicolor/256x256/apps/varnel.png" | grep -q "256 x 256" \
  || { echo "the PNG icon is not 256 x 256"; exit 1; }
for lib in libqt6widgets6 libqt6multimedia6 gstreamer1.0-plugins-good; do
  dpkg-deb --field "$deb" Depends | grep -q "$lib" || { echo "Depends lacks $lib"; exit 1; }
done

# Twenty MPEG-1 Layer III frames at 128 kbit/s, 44100 Hz: a file the tag engine accepts.
mp3="$root/fixture.mp3"
for _ in $(seq 20); do printf '\xff\xfb\x90\x64'; head -c 413 /dev/zero; done > "$mp3"
"$root/usr/bin/varnel-cli" --version
"$root/usr/bin/varnel-cli" info "$mp3" | tee "$root/info.json"
grep -q '"SampleRate": *44100' "$root/info.json" || { echo "installed varnel-cli misread the fixture"; exit 1; }
