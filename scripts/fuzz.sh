#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-fuzz/) and runs them.
#
#   scripts/fuzz.sh                   the smoke run CI does: every target for a fixed number of inputs
#   scripts/fuzz.sh SECONDS [NAME...] every target (or the named ones) for SECONDS each
#
# A long run keeps the inputs it finds in build-fuzz/fuzz/found/NAME and a
# failing input as build-fuzz/fuzz/crash-*; replay one with
# build-fuzz/fuzz/fuzz_NAME FILE. Inputs worth keeping as seeds go into
# fuzz/corpus/NAME (small ones: the corpus is committed).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
# Warnings are the plain build's business (scripts/test.sh, with -Werror); clang's
# own extra ones do not stop a fuzz run.
CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARMASA_FUZZ=ON \
    -DZARMASA_TESTS=OFF -DZARMASA_BENCHMARKS=OFF -DZARMASA_WERROR=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
if [ $# -eq 0 ]; then
    exec ctest --test-dir "$build" -L fuzz --output-on-failure -j"${JOBS:-$(nproc)}"
fi
seconds=$1
shift
names=${*:-$(cd "$root/fuzz/corpus" && ls)}
cd "$build/fuzz"
for name in $names; do
    echo "== fuzz_$name for $seconds s"
    mkdir -p "found/$name"
    "./fuzz_$name" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -print_final_stats=1 \
        "found/$name" "$root/fuzz/corpus/$name"
done
