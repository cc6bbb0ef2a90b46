#!/bin/sh
# Takes a screenshot of the maze program in the middle of its walk, on a
# virtual X server, and writes it as a 600x600 PNG (the window alone).
#
# Usage: scripts/screenshot.sh [run folder] [output file]
#   run folder   holds maze, maze2.txt and the tiles (default: build/run; build it first)
#   output file  default: assets/screenshot.png
# SCREENSHOT_STEPS (default 90) is how many steps the walk takes before the shot.
# Needs Xvfb, xwd and ImageMagick. Builds nothing.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
run=$(cd "${1:-$root/build/run}" && pwd)
out=${2:-$root/assets/screenshot.png}
steps=${SCREENSHOT_STEPS:-90}
convert=/usr/bin/convert   # ImageMagick itself, whatever else is called convert on PATH

for file in maze maze2.txt Start.bmp Finish.bmp Wall.bmp Empty.bmp Navigator.bmp; do
    if [ ! -e "$run/$file" ]; then
        echo "screenshot: $run/$file is missing; build the program first" >&2
        exit 1
    fi
done

work=$(mktemp -d)
xvfb_pid=""
maze_pid=""
cleanup() {
    if [ -n "$maze_pid" ]; then kill "$maze_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Waits up to $2 tenths of a second for the shell test "$1" to hold.
wait_until() {
    tries=0
    while ! eval "$1"; do
        tries=$((tries + 1))
        [ "$tries" -ge "$2" ] && return 1
        sleep 0.1
    done
    return 0
}

# Xvfb writes its display number to -displayfd once it is ready, and exits
# at once when the display is taken: then the next one is tried.
display=""
number=90
while [ -z "$display" ] && [ "$number" -lt 130 ]; do
    : >"$work/ready"
    Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp -br -displayfd 3 \
        3>"$work/ready" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    # shellcheck disable=SC2016 # wait_until evaluates the condition at each try
    if wait_until '[ -s "$work/ready" ] || ! kill -0 "$xvfb_pid" 2>/dev/null' 200 &&
        [ -s "$work/ready" ]; then
        display=":$number"
    else
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
        number=$((number + 1))
    fi
done
if [ -z "$display" ]; then
    echo "screenshot: no virtual X server could start" >&2
    exit 1
fi

cd "$run"
env -u SDL_VIDEODRIVER DISPLAY="$display" SDL_AUDIODRIVER=dummy ./maze \
    </dev/null >/dev/null 2>"$work/trace" &
maze_pid=$!
cd "$root"

taken() { grep -o 'pos x:' "$work/trace" | wc -l; }
# shellcheck disable=SC2016 # wait_until evaluates the condition at each try
if ! wait_until '[ "$(taken)" -ge "$steps" ] || ! kill -0 "$maze_pid" 2>/dev/null' 1200 ||
    ! kill -0 "$maze_pid" 2>/dev/null; then
    echo "screenshot: the program did not reach step $steps" >&2
    exit 1
fi

xwd -root -silent -display "$display" -out "$work/shot.xwd"
"$convert" "xwd:$work/shot.xwd" -crop 600x600+0+0 +repage -strip \
    -define png:exclude-chunks=date,time "png:$out"
echo "screenshot: wrote $out"
