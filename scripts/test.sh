#!/bin/sh
# Installs what is missing, builds everything with warnings as errors and runs every test.
# Rendering tests draw offscreen; when no display is available they run under Xvfb.
#   scripts/test.sh              in build-test/
#   scripts/test.sh --sanitize   in build-sanitize/, under AddressSanitizer and UBSan
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-test"
flags=""
if [ "${1:-}" = "--sanitize" ]; then
    build="$root/build-sanitize"
    flags="-DZARMASA_SANITIZE=ON -DZARMASA_BENCHMARKS=OFF"
fi
# shellcheck disable=SC2086
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARMASA_WERROR=ON $flags >/dev/null
cmake --build "$build" -j"$(nproc)"
export SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
fi
exec ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
