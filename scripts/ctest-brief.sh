#!/bin/sh
# Runs ctest in the current build folder with the given arguments and prints
# failures in full, skipped tests with their reasons (after the closing
# count), and passes only in that count.  The exit status is ctest's.
#
# Usage: sh scripts/ctest-brief.sh [ctest arguments...]
set -u

status_file=$(mktemp)
trap 'rm -f "$status_file"' EXIT

{
    ctest --output-on-failure "$@" 2>&1
    echo "$?" >"$status_file"
} | awk '
    /^ *Start +[0-9]+: / { next }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .*(Passed|[*]+Skipped) +[0-9.]+ sec$/ { next }
    /^The following tests did not run:$/ { notrun = 1; next }
    notrun && /^\t/ { next }
    { notrun = 0 }
    /^Label Time Summary:$/ { labels = 1; next }
    labels && /sec\*proc/ { next }
    labels && /^$/ { labels = 0; next }
    { print; fflush() }
'
status=$(cat "$status_file")

# GoogleTest writes why a case was skipped into its output, which ctest keeps
# only in its log.
log=Testing/Temporary/LastTest.log
if [ -f "$log" ] && grep -q '^\[  SKIPPED \]' "$log"; then
    echo "Skipped, and why:"
    awk '
        /^[0-9]+\/[0-9]+ Test: / { name = $3 }
        /: Skipped$/ { getline reason; sub(/^ */, "", reason); print "  " name ": " reason }
    ' "$log"
fi
exit "$status"
