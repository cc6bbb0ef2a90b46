#!/bin/sh
# The maze program as installed: installs the build into a scratch prefix
# (its path holds a space), checks that the program's share folder holds
# the maze and the five tiles the build's run folder holds, then runs the
# installed program from that folder and the build's own program beside a
# copy of the installed maze, both on SDL's dummy drivers with the pauses
# taken out (a preloaded SDL_Delay that returns at once), and compares
# their output and exit status.
#
# usage: installed_program_test.sh BUILD_DIR RUN_DIR MAZE NO_DELAY_MODULE
#   RUN_DIR  the build's run folder: the program's files as built
#   MAZE     the build's own program
set -eu

build=$(cd "$1" && pwd)
run_dir=$(cd "$2" && pwd)
built_maze=$3
no_delay=$4
seconds=60

work=$(mktemp -d "${TMPDIR:-/tmp}/maze-installed.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
prefix="$work/the prefix"
share=$prefix/share/maze

fail() {
    echo "installed_program_test: $*" >&2
    exit 1
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    fail "cmake --install failed"
fi
[ -x "$prefix/bin/maze" ] || fail "no program at $prefix/bin/maze"

# The program reads these from its working folder.
for file in maze2.txt Start.bmp Finish.bmp Wall.bmp Empty.bmp Navigator.bmp; do
    [ -f "$share/$file" ] || fail "the installed folder $share has no $file"
    cmp -s "$share/$file" "$run_dir/$file" || fail "the installed $file differs from the build's $run_dir/$file"
done

# Runs a program in a folder with the pauses taken out; a run still going
# after $seconds s is ended and fails the test.
run_program() {
    name=$1
    folder=$2
    program=$3
    status=0
    (cd "$folder" && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LD_PRELOAD="$no_delay" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
        timeout -k 5 "$seconds" "$program" </dev/null >"$work/$name.out" 2>"$work/$name.err") || status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        fail "the $name program was still running after $seconds s (its pauses are skipped); its last output: $(tail -c 200 "$work/$name.err")"
    fi
    echo "$status" >"$work/$name.status"
}

run_program installed "$share" "$prefix/bin/maze"

mkdir "$work/built"
cp "$share/maze2.txt" "$work/built/"
for file in Start.bmp Finish.bmp Wall.bmp Empty.bmp Navigator.bmp; do
    cp "$run_dir/$file" "$work/built/"
done
run_program built "$work/built" "$built_maze"

for part in status out err; do
    if ! cmp -s "$work/installed.$part" "$work/built.$part"; then
        echo "installed_program_test: the installed program's $part differs from the build's:" >&2
        diff "$work/built.$part" "$work/installed.$part" | head -n 20 >&2
        exit 1
    fi
done
[ "$(cat "$work/installed.status")" -eq 0 ] || fail "the installed program ended with status $(cat "$work/installed.status")"
steps=$(grep -o 'pos x:' "$work/installed.err" | wc -l)
[ "$steps" -gt 0 ] || fail "the installed program walked no step"
echo "installed_program_test: the installed program walked the installed maze in $steps steps, as the build's does"
