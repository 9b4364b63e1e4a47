#!/bin/sh
# Installs what is missing, builds everything with warnings as errors and runs every test.
# Rendering tests draw offscreen; when no display is available they run under Xvfb.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARMASA_WERROR=ON >/dev/null
cmake --build "$root/build-test" -j"$(nproc)"
export SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$root/build-test" --output-on-failure -j"$(nproc)"
fi
exec ctest --test-dir "$root/build-test" --output-on-failure -j"$(nproc)"
