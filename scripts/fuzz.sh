#!/bin/sh
# Runs the fuzz targets of a `make fuzz` build side by side, one core each,
# and reports each one's speed, coverage and findings.
#
#     sh scripts/fuzz.sh BUILD_DIR SECONDS [TARGET...]
#
# Each target starts from its committed corpus in fuzz/corpus/<target> and
# keeps what it finds new in BUILD_DIR/fuzz-corpus/<target> (the committed
# corpus is never written). An input that crashes, times out (10 s), leaks
# or passes the 2 GB RSS limit is saved in BUILD_DIR/fuzz-findings/<target>/,
# and the run fails. The full output of a target is BUILD_DIR/fuzz-<target>.log.
set -u

build=$1
seconds=$2
shift 2
targets=${*:-"maze_file maze_reader maze_report maze_picture string_stream sprite_geometry"}

for target in $targets; do
    mkdir -p "$build/fuzz-corpus/$target" "$build/fuzz-findings/$target"
    set -- -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-findings/$target/"
    [ -f "fuzz/$target.dict" ] && set -- "$@" -dict="fuzz/$target.dict"
    # The maze target's loader and renderer write a line per input to stderr;
    # libFuzzer keeps its own and the sanitizers' reports on a copy of it.
    [ "$target" = maze_file ] && set -- "$@" -close_fd_mask=2
    echo "== fuzzing $target for $seconds s"
    "$build/fuzz/fuzz_$target" "$@" "$build/fuzz-corpus/$target" "fuzz/corpus/$target" \
        >"$build/fuzz-$target.log" 2>&1 &
    echo $! >"$build/fuzz-$target.pid"
done

failed=0
for target in $targets; do
    status=0
    wait "$(cat "$build/fuzz-$target.pid")" || status=$?
    rm -f "$build/fuzz-$target.pid"
    log="$build/fuzz-$target.log"
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "== $target: exit status $status, ${speed:-?} executions a second"
    echo "   last status: $last"
    if [ "$status" -ne 0 ]; then
        failed=1
        grep -E 'ERROR|fuzz check failed|SUMMARY' "$log" | head -n 5 | sed 's/^/   /'
        grep -E 'Test unit written to' "$log" | sed 's/^.*Test unit written to /   finding saved to /'
        echo "   full output: $log"
    fi
done
exit $failed
