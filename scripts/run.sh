#!/bin/sh
# Installs what is missing, builds Zarmasa and starts it. Extra arguments go to the app.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DZARMASA_TESTS=OFF -DZARMASA_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target zarmasa
exec "$root/build/zarmasa" "$@"
