#!/bin/sh
# Writes the picture of the sprite example for the library guide
# (docs/library.md): a headless run with a fixed seed, its last frame saved
# as PNG by the example itself.
#
# Usage: scripts/demo-screenshot.sh [run folder] [output file]
#   run folder   holds sprite_demo and its sheets (default: build/run; build it first)
#   output file  default: assets/sprite_demo.png
# Builds nothing.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
run=$(cd "${1:-$root/build/run}" && pwd)
out=${2:-$root/assets/sprite_demo.png}

if [ ! -x "$run/sprite_demo" ]; then
    echo "demo-screenshot: $run/sprite_demo is missing; build it first" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$run" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./sprite_demo --seed 32 --frames 210 \
    --save "$work/last.png" >/dev/null 2>&1)
cp "$work/last.png" "$out"
echo "demo-screenshot: wrote $out"
