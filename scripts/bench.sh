#!/bin/sh
# Builds the benchmarks in build-bench/ and runs them; none of them is part of the test run.
# What each prints is described at the top of its source in bench/.
#   scripts/bench.sh            everything below (a quarter of an hour on a 15-core machine)
#   scripts/bench.sh table      the table's logic and physics beside bare Bullet, and time to sleep
#   scripts/bench.sh render     whole frames at 1280x720, with llvmpipe's default threads and with one
#   scripts/bench.sh startup    start to the first frame drawn
#   scripts/bench.sh memory     peak resident memory of the app with 10 and with 200 d6
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build-bench"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
what=${1:-all}

# A script that adds n d6 through the dice bar, throws them and lets them roll for five seconds.
memory_script() {
    echo "frames 3"
    echo "click bar"
    echo "frames 2"
    i=0
    while [ "$i" -lt "$1" ]; do
        echo "click d6button"
        echo "frames 1"
        i=$((i + 1))
    done
    printf 'click bar\nframes 2\nmouse 640 400\npress\nframes 60\nrelease\nframes 300\n'
}

echo "$(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
case $what in all | table) "$build/bench/table_bench" ;; esac
case $what in all | render)
    echo "LP_NUM_THREADS unset (llvmpipe: one thread per core)"
    "$build/bench/render_bench"
    echo "LP_NUM_THREADS=1"
    LP_NUM_THREADS=1 "$build/bench/render_bench"
    ;;
esac
case $what in all | startup) "$build/bench/startup_bench" ;; esac
case $what in all | memory)
    work=$(mktemp -d)
    for n in 10 200; do
        memory_script "$n" >"$work/script"
        /usr/bin/time -f "%M" -o "$work/rss" "$build/zarmasa" --prefs "$work/prefs.sqlite3" --size 1280x720 \
            --seed 3 --script "$work/script" >/dev/null 2>&1
        echo "$n d6: peak resident memory $(($(cat "$work/rss") / 1024)) MiB"
    done
    rm -rf "$work"
    ;;
esac
