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

fail() { echo "$*"; exit 1; }
metainfo=usr/share/metainfo/example.corvanesoft.varnel.metainfo.xml
for f in usr/bin/varnel usr/bin/varnel-cli usr/share/applications/varnel.desktop \
         usr/share/icons/hicolor/scalable/apps/varnel.svg usr/share/icons/hicolor/256x256/apps/varnel.png \
         "$metainfo" usr/share/varnel/screenshots/main-window.png \
         usr/share/man/man1/varnel.1.gz usr/share/man/man1/varnel-cli.1.gz \
         usr/share/bash-completion/completions/varnel-cli \
         usr/share/doc/varnel/changelog.Debian.gz usr/share/doc/varnel/copyright; do
  [ -e "$root/$f" ] || fail "missing from the package: /$f"
done
desktop=$root/usr/share/applications/varnel.desktop
desktop-file-validate "$desktop"
# Files handed over by a file manager reach the program; the window's PATH
# arguments take them.
grep -qx 'Exec=varnel %F' "$desktop" || fail "the desktop entry does not pass files to varnel"
grep -qx 'MimeType=audio/mpeg;audio/x-mpegurl;' "$desktop" || fail "the desktop entry names no MP3 or playlist type"
file "$root/usr/share/icons/hicolor/256x256/apps/varnel.png" | grep -q "256 x 256" \
  || fail "the PNG icon is not 256 x 256"
for lib in libqt6widgets6 libqt6multimedia6 gstreamer1.0-plugins-good; do
  dpkg-deb --field "$deb" Depends | grep -q "$lib" || fail "Depends lacks $lib"
done

# AppStream: no error and no warning, and no address to fetch, so that it
# validates with the network as without it; the release is the package's
# version.
appstreamcli validate --no-net "$root/$metainfo" | tee "$root/appstream.txt"
! grep -q '^[EW]:' "$root/appstream.txt" || fail "appstreamcli finds errors or warnings"
upstream=$(dpkg-deb --field "$deb" Version | sed 's/-[^-]*$//')
grep -q "<release version=\"$upstream\"" "$root/$metainfo" || fail "the metadata's release is not $upstream"
! grep -q 'https\?://' "$root/$metainfo" || fail "the metadata names an address that serves nothing"
file "$root/usr/share/varnel/screenshots/main-window.png" | grep -q "PNG image data, 1024 x 720," \
  || fail "the screenshot is not the window at its start size of 1024 x 720"

# The changelog's latest entry is this package.
zcat "$root/usr/share/doc/varnel/changelog.Debian.gz" > "$root/changelog"
[ "$(dpkg-parsechangelog -l "$root/changelog" -S Version)" = "$(dpkg-deb --field "$deb" Version)" ] \
  || fail "the changelog's latest entry is not version $(dpkg-deb --field "$deb" Version)"

# The manual pages format without a warning, and the CLI's names every command.
for page in varnel varnel-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $page.1: $warnings"
done
# The page is read once: grep -q would stop reading mid-pipe, and zcat's
# SIGPIPE would fail the pipeline under pipefail.
cli_page=$(zcat "$root/usr/share/man/man1/varnel-cli.1.gz")
for command in $("$root/usr/bin/varnel-cli" --command-table | awk -F '\t' '$1 == "command" { print $2 }'); do
  # roff writes every hyphen as "\-", those of the command's name too.
  grep -qxF ".SS \"varnel\\-cli ${command//-/\\-}\"" <<<"$cli_page" \
    || fail "varnel-cli.1 lacks the command $command"
done
# The window's settings file is the one the manual page names.
grep -qF 'CorvaneSoft/Varnel.ini' <(zcat "$root/usr/share/man/man1/varnel.1.gz") \
  || fail "varnel.1 does not name the settings file CorvaneSoft/Varnel.ini"
# The installed completion completes as the one in the build tree does.
"$(dirname "$0")/test-completion.sh" "$root/usr/share/bash-completion/completions/varnel-cli" "$root/usr/bin/varnel-cli" \
  || fail "the installed completion does not complete varnel-cli's commands and options"

# lintian: no error and no warning (the overrides shipped say why each is one).
# A lintian that cannot run fails too (stderr is kept for that case only: as
# root it also complains about running as root).
if ! lintian --display-info --fail-on error,warning "$deb" >"$root/lintian.txt" 2>"$root/lintian.err"; then
  cat "$root/lintian.txt" "$root/lintian.err"
  fail "lintian finds errors or warnings, or cannot check the package"
fi
cat "$root/lintian.txt"

# The window's help needs no display.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/varnel" --help | grep -q '^Usage: varnel .*\[PATH\]\.\.\.' \
  || fail "varnel --help does not show its usage without a display"

# Twenty MPEG-1 Layer III frames at 128 kbit/s, 44100 Hz: a file the tag engine accepts.
mp3="$root/fixture.mp3"
for _ in $(seq 20); do printf '\xff\xfb\x90\x64'; head -c 413 /dev/zero; done > "$mp3"
"$root/usr/bin/varnel-cli" --version
"$root/usr/bin/varnel-cli" info "$mp3" | tee "$root/info.json"
grep -q '"SampleRate": *44100' "$root/info.json" || fail "installed varnel-cli misread the fixture"
