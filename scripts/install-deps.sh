#!/bin/sh
# Installs the Debian packages that one set of the project's commands needs,
# and does nothing when they are all present (that check takes a few
# milliseconds).  Runs without a prompt; as a non-root user it only prints the
# command to run.  Needs nothing but a Debian base system: this is what the
# README's commands run first, before make is there.
#
# Usage: sh scripts/install-deps.sh [run|web|test|fuzz|docs]
#   run   building and running the program (the default)
#   web   building and serving it as a web page too
#   test  everything else too: tests, benchmarks, lint, the window tests
#   fuzz  the run set and what `make fuzz` needs
#   docs  what `make docs` needs, and nothing more
set -eu

# What building and running the program needs, and nothing more.
run_packages() {
    sed 's/#.*//' <<'EOF_RUN'
make g++ cmake pkg-config
libsdl1.2-dev libsdl-image1.2-dev
libsdl-ttf2.0-dev fonts-dejavu-core # the sprite example's legend: SDL_ttf and its font
nlohmann-json3-dev libpng-dev     # maze-check: its JSON report and its picture
libfreetype-dev                   # maze-check: its picture's legend, in fonts-dejavu-core
EOF_RUN
}

# What the web page needs on top of the run set: its compiler, and node for
# Emscripten and for the page's server.
web_packages() {
    echo emscripten nodejs
}

# What the test command needs on top of the run and web sets.  One group a line, with
# what needs it; add new packages here.
test_packages() {
    sed 's/#.*//' <<'EOF_TEST'
libgtest-dev libgmock-dev          # the unit tests
libbenchmark-dev                   # the benchmarks
xvfb x11-apps x11-utils imagemagick # the window test: X server, xwd, xwininfo, convert
xdotool libx11-dev                 # the example's window test: window search, keys, close request
libsdl2-2.0-0                      # the leg on SDL 1.2's compatibility layer over SDL 2
chromium                           # the web page test
clang-tidy cppcheck clang-format   # make lint
doxygen                            # make docs' test: the API reference
shellcheck                         # make lint: the shell scripts
EOF_TEST
}

# What `make docs` needs, alone: make and CMake run the docs script, which
# runs Doxygen (its guides' filter is awk, which the base system has).
docs_packages() {
    echo make cmake doxygen
}

# What `make fuzz` needs on top of the run set: clang and its libFuzzer.
fuzz_packages() {
    echo clang libclang-rt-14-dev
}

set_name=${1:-run}
case $set_name in
    run) packages=$(run_packages) ;;
    web) packages="$(run_packages) $(web_packages)" ;;
    test) packages="$(run_packages) $(web_packages) $(test_packages)" ;;
    fuzz) packages="$(run_packages) $(fuzz_packages)" ;;
    docs) packages=$(docs_packages) ;;
    *)
        echo "usage: sh scripts/install-deps.sh [run|web|test|fuzz|docs]" >&2
        exit 2
        ;;
esac

missing=""
for package in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        *" installed") ;;
        *) missing="$missing $package" ;;
    esac
done
# The browser tests' npm packages need npm, which Debian ships apart from
# nodejs; a node from elsewhere (NodeSource) brings its own, and Debian's npm
# would conflict with it.
if [ "$set_name" = test ] && ! command -v npm >/dev/null 2>&1; then
    missing="$missing npm"
fi

install_packages() {
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages:$missing" >&2
        echo "run: sudo apt-get update && sudo apt-get install -y --no-install-recommends$missing" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    # apt's own lines go to a log, shown only when it fails.
    log=$(mktemp)
    echo "install-deps: installing$missing"
    # shellcheck disable=SC2086 # one word a package
    if ! { apt-get update -q && apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 $missing; } </dev/null >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "install-deps: apt-get failed" >&2
        exit 1
    fi
    rm -f "$log"
}

# The pinned npm packages of the browser tests and the page audit
# (package-lock.json), into node_modules/ at the top of the checkout; nothing
# is done while node_modules/ matches the lock file. No browser is downloaded:
# the tests drive Debian's Chromium.
install_node_modules() {
    root=$(cd "$(dirname "$0")/.." && pwd)
    if cmp -s "$root/package-lock.json" "$root/node_modules/.package-lock.json.installed" 2>/dev/null; then
        return 0
    fi
    echo "install-deps: npm ci"
    log=$(mktemp)
    if ! (cd "$root" && npm ci --no-audit --no-fund) </dev/null >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        echo "install-deps: npm ci failed" >&2
        exit 1
    fi
    rm -f "$log"
    cp "$root/package-lock.json" "$root/node_modules/.package-lock.json.installed"
}

install_packages
if [ "$set_name" = test ]; then
    install_node_modules
fi
