#!/bin/sh
# scripts/sdl12-compat.sh against stub commands, from a copy in a checkout
# whose path holds a space: it removes and makes only a folder of its own
# (named sdl12-compat, inside the checkout, marked by it), and refuses any
# other before it touches anything.
#
# The stubs (apt-get, dpkg, dpkg-deb, pkg-config) log their arguments and
# stand for the packages; nothing is downloaded.
#
# usage: sdl12_compat_test.sh SOURCE_DIR
set -eu

source=$(cd "$1" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/sdl12 compat.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM
checkout="$tmp/my checkout"
stubs=$tmp/stubs
system=$tmp/system
export STUB_LOG="$tmp/calls.log" STUB_SYSTEM="$system"
mkdir -p "$checkout/scripts" "$stubs" "$system/lib" "$system/include/SDL" "$tmp/elsewhere"
cp "$source/scripts/sdl12-compat.sh" "$checkout/scripts/"
: >"$system/include/SDL/SDL_image.h"
: >"$system/lib/libSDL_image.so"

failures=0
fail() {
    echo "sdl12_compat_test: $*" >&2
    failures=$((failures + 1))
}

stub() {
    cat >"$stubs/$1"
    chmod +x "$stubs/$1"
}
# The stubs' first lines: the arguments logged, each in brackets.
# shellcheck disable=SC2016 # expanded in the stub, not here
logger='printf "%s" "$(basename "$0")" >>"$STUB_LOG"; for a in "$@"; do printf " [%s]" "$a" >>"$STUB_LOG"; done; echo >>"$STUB_LOG"'
stub apt-get <<EOF
#!/bin/sh
$logger
: >libsdl1.2-compat_1.2.68-1_amd64.deb
: >libsdl1.2-compat-dev_1.2.68-1_amd64.deb
EOF
stub dpkg <<EOF
#!/bin/sh
$logger
mkdir -p "\$3/usr/lib/x86_64-linux-gnu" "\$3/usr/include/SDL"
: >"\$3/usr/lib/x86_64-linux-gnu/libSDL-1.2.so.1.2.68"
: >"\$3/usr/include/SDL/SDL.h"
EOF
stub dpkg-deb <<EOF
#!/bin/sh
$logger
echo 1.2.68-1
EOF
stub pkg-config <<EOF
#!/bin/sh
$logger
case "\$1" in
    --variable=libdir) echo "\$STUB_SYSTEM/lib" ;;
    --variable=includedir) echo "\$STUB_SYSTEM/include" ;;
    --modversion) echo 1.2.12 ;;
esac
EOF

# Runs the script on $1 from the folder $2 (default: the checkout).
run_script() {
    : >"$STUB_LOG"
    status=0
    (cd "${2:-$checkout}" && PATH="$stubs:$PATH" sh "$checkout/scripts/sdl12-compat.sh" "$1") >"$tmp/out" 2>&1 ||
        status=$?
}

# A folder with a file in it that must survive a refusal.
keep() {
    mkdir -p "$1"
    echo precious >"$1/precious"
}

# Refused, with the reason, before anything is downloaded or removed.
expect_refused() {
    name=$1
    dest=$2
    reason=$3
    kept=$4
    run_script "$dest" "${5:-}"
    if [ "$status" -ne 1 ] || ! grep -qF "$reason" "$tmp/out"; then
        fail "$name: expected a refusal ($reason), got status $status:"
        cat "$tmp/out" >&2
    fi
    [ -s "$STUB_LOG" ] && fail "$name: ran $(head -n 1 "$STUB_LOG")"
    [ -z "$kept" ] || [ -f "$kept/precious" ] || fail "$name: $kept lost its files"
}

keep "$tmp/elsewhere/sdl12-compat"
expect_refused "outside the checkout" "$tmp/elsewhere/sdl12-compat" "outside the checkout" "$tmp/elsewhere/sdl12-compat"
keep "$checkout/build/compat"
expect_refused "another name" "$checkout/build/compat" "must be named sdl12-compat" "$checkout/build/compat"
ln -s "$tmp/elsewhere/sdl12-compat" "$checkout/build/sdl12-compat"
expect_refused "a link to a folder outside" "$checkout/build/sdl12-compat" "symbolic link" "$tmp/elsewhere/sdl12-compat"
ln -s "$tmp/elsewhere" "$checkout/out"
expect_refused "inside a link to outside" "$checkout/out/sdl12-compat" "outside the checkout" "$tmp/elsewhere/sdl12-compat"
expect_refused "climbing out" "$checkout/new/../../elsewhere/sdl12-compat" "climbs" "$tmp/elsewhere/sdl12-compat"
expect_refused "relative, outside" "../elsewhere/sdl12-compat" "climbs" "$tmp/elsewhere/sdl12-compat"
expect_refused "relative, from outside" "elsewhere/sdl12-compat" "outside the checkout" "$tmp/elsewhere/sdl12-compat" "$tmp"
keep "$checkout/build old/sdl12-compat"
expect_refused "not made by the script" "$checkout/build old/sdl12-compat" "not made by this script" \
    "$checkout/build old/sdl12-compat"

# Made inside the checkout, by a full or a relative path; complete, it is
# left alone; marked but incomplete, it is made anew.
for dest in "$checkout/build compat/sdl12-compat" "rel/sdl12-compat"; do
    run_script "$dest"
    [ "$status" -eq 0 ] || {
        fail "$dest: status $status:"
        cat "$tmp/out" >&2
    }
done
made="$checkout/build compat/sdl12-compat"
for file in .made-by-sdl12-compat pkgconfig/sdl.pc pkgconfig/SDL_image.pc lib/libSDL-1.2.so.0 include/SDL/SDL.h \
    include/SDL/SDL_image.h; do
    [ -e "$made/$file" ] || fail "made: no $file"
done
grep -qxF "libdir=$made/lib" "$made/pkgconfig/sdl.pc" || fail "made: sdl.pc does not point into the folder"
[ -e "$checkout/rel/sdl12-compat/pkgconfig/sdl.pc" ] || fail "relative: not made"
run_script "$made"
if [ "$status" -ne 0 ] || [ -s "$STUB_LOG" ]; then fail "complete: made again (status $status)"; fi
rm "$made/pkgconfig/sdl.pc"
: >"$made/stale"
run_script "$made"
if [ "$status" -ne 0 ] || [ ! -e "$made/pkgconfig/sdl.pc" ] || [ -e "$made/stale" ]; then
    fail "incomplete: not made anew"
fi

if [ "$failures" -ne 0 ]; then
    echo "sdl12_compat_test: $failures failures" >&2
    exit 1
fi
echo "sdl12_compat_test: all cases passed"
