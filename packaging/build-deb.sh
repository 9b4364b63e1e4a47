#!/bin/sh
# Builds the Debian package in build-deb/ and checks it: its control fields, that
# it installs under /usr only, and, unpacked into an empty root, that the program
# runs from there with every desktop file in place (packaging/check-install.sh).
# Extra arguments go to cmake, e.g. -DZARMASA_HOMEPAGE=https://... (see packaging/metainfo.cmake).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-deb"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DZARMASA_TESTS=OFF -DZARMASA_BENCHMARKS=OFF "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/zarmasa_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zarmasa_*.deb)

fail() { echo "build-deb: $*" >&2; exit 1; }
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libepoxy0 libbullet \
           libsqlite3-0 libfontconfig1 fonts-dejavu-core; do
    echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$' || true)
[ -z "$outside" ] || fail "the package installs outside /usr: $outside"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
SDL_AUDIODRIVER=dummy "$root/packaging/check-install.sh" "$scratch/root/usr"
echo "build-deb: $deb"
