#!/bin/sh
# Runs the test command's legs in order, each leg's build overlapping the
# tests of the leg before it.
#
# The tests leave the processors idle much of the time (the program's pauses,
# the browser, the virtual display), and on a machine of two cores the legs
# one after the other spent about a minute that way. The overlapping build
# runs at the lowest priority, so the tests still get the processors whenever
# they want them and keep their timing; the build takes only what they leave.
# Once the tests are done the build is given back the run's own priority: on a
# machine kept busy by others the lowest priority starved it for many minutes.
# Each part's output is held and shown whole, leg by leg, in order.
#
# Usage: MAKE=make sh scripts/test-legs.sh LEG...   (legs: normal sanitize compat)
# Exit status 0 when every leg built and passed; a build that fails stops the
# run once the tests running beside it are done.
set -u

make=${MAKE:-make}
held=$(mktemp -d "${TMPDIR:-/tmp}/maze-legs.XXXXXX")
trap 'rm -rf "$held"' EXIT
trap 'exit 130' INT TERM
failed=0
priority=$(nice)

# Prints the process ids of every descendant of process $1.
descendants() {
    cat /proc/[0-9]*/stat 2>/dev/null | awk -v root="$1" '
        { pid = $1; sub(/.*\) /, ""); parent[pid] = $2 }
        END {
            for (pid in parent) {
                p = parent[pid]
                while (p != root && p in parent && p > 1) p = parent[p]
                if (p == root) print pid
            }
        }'
}

[ "$#" -gt 0 ] || exit 0
"$make" "build-$1" || exit 1
while [ "$#" -gt 1 ]; do
    "$make" "check-$1" >"$held/check" 2>&1 &
    checking=$!
    nice -n 19 "$make" "build-$2" >"$held/build" 2>&1 &
    building=$!
    wait "$checking" || failed=1
    # Raising a priority back needs the right to; without it the build only
    # stays slower. The descendants are one process id a word, split on purpose.
    # shellcheck disable=SC2046
    renice "$priority" -p "$building" $(descendants "$building") >/dev/null 2>&1 || :
    wait "$building"
    built=$?
    cat "$held/check" "$held/build"
    [ "$built" -eq 0 ] || exit 1
    shift
done
"$make" "check-$1" || failed=1
exit "$failed"
