#!/bin/sh
# Checks an installed Zarmasa under PREFIX (e.g. /usr, a staged or unpacked copy):
# every desktop file is where the desktop looks for it and passes its validator,
# the names inside them agree, the manual covers every option, and the program
# runs from there, windowed and headless, finding its resources and its icon.
#   packaging/check-install.sh PREFIX
set -eu
prefix=${1:?usage: check-install.sh PREFIX}
id=org.zarmasa.Zarmasa
fail() { echo "check-install: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is missing (Debian package $2, listed in scripts/packages.txt)"; }
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need groff groff-base

bin="$prefix/bin/zarmasa"
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
manual="$prefix/share/man/man6/zarmasa.6.gz"
for f in "$bin" "$desktop" "$metainfo" "$manual" "$prefix/share/doc/zarmasa/copyright" \
         "$prefix/share/zarmasa/themes/1.txt" "$prefix/share/zarmasa/icons/zarmasa-128.png" \
         "$prefix/share/icons/hicolor/scalable/apps/zarmasa.svg"; do
    [ -s "$f" ] || fail "$f is missing or empty"
done
[ -x "$bin" ] || fail "$bin is not executable"

# Each PNG is a square of the size its hicolor folder names (IHDR width and height).
for size in 48 64 128 256 512; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/zarmasa.png"
    [ -s "$png" ] || fail "$png is missing"
    dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
    expected="0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))"
    [ "$dims" = "$expected" ] || fail "$png is not ${size}x$size (IHDR bytes: $dims)"
done

desktop-file-validate "$desktop" || fail "$desktop does not validate"
appstreamcli validate --no-net "$metainfo" || fail "$metainfo does not validate"
value() { sed -n "s/^$1=//p" "$desktop"; }
[ -x "$prefix/bin/$(value Exec | cut -d' ' -f1)" ] || fail "the desktop entry starts '$(value Exec)', which is not in $prefix/bin"
[ "$(value Icon)" = zarmasa ] || fail "the desktop entry shows icon '$(value Icon)', not the installed zarmasa"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"

# The manual: no groff warnings, its version is the program's, and it names every long option of --help.
warnings=$(gzip -dc "$manual" | groff -man -ww -z 2>&1) || fail "groff cannot read the manual"
[ -z "$warnings" ] || fail "the manual has groff warnings: $warnings"
version=$("$bin" --version | sed -n '1s/^zarmasa //p')
[ -n "$version" ] || fail "'zarmasa --version' does not begin with the name and the version"
gzip -dc "$manual" | grep -q "^\.TH ZARMASA 6 .*\"zarmasa $version\"" || fail "the manual is not for version $version"
for option in $("$bin" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    gzip -dc "$manual" | sed 's/\\-/-/g' | grep -q -- "$option\\b" || fail "the manual does not describe $option"
done

# Runs from the prefix: headless, and with a window (offscreen) so the icon is loaded.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$bin" --headless --frames 10 --prefs "$scratch/headless.db" 2>"$scratch/headless.log" ||
    fail "the headless run failed: $(cat "$scratch/headless.log")"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin" --frames 3 --prefs "$scratch/window.db" \
    2>"$scratch/window.log" || fail "the windowed run failed: $(cat "$scratch/window.log")"
if grep -E "no packaged resources|no window icon|not found" "$scratch/headless.log" "$scratch/window.log"; then
    fail "the installed program misses some of its files"
fi
echo "check-install: $prefix is complete"
