#!/bin/sh
# Runs one test program of the sanitized build.
#
# At exit LeakSanitizer stops every thread of the process to look for leaks, and
# now and then its own tracer crashes while Mesa's rendering threads wind down
# ("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal
# error"). That says nothing about the program under test, so such a run is
# made once more; every other failure, and a second crash, stands.
out=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
run() {
    "$@" >"$out" 2>"$err"
    status=$?
    cat "$out"
    cat "$err" >&2
}
run "$@"
if [ "$status" -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$out" "$err"; then
    echo "sanitized-run: LeakSanitizer's tracer crashed at exit; running once more" >&2
    run "$@"
fi
exit "$status"
