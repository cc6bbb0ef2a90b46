#!/bin/sh
# Builds and runs the outside consumer the ways a user of the layers would.
# "installed": installs the built layers into a temporary prefix, then builds
# against it with find_package and with pkg-config; any missing header,
# library, package file or SDL requirement fails a build. "subproject":
# pulls the source folder in with FetchContent.
#
# usage: consumer_test.sh installed|subproject BUILD_DIR SOURCE_DIR CXX [EXTRA_FLAGS]
#   EXTRA_FLAGS go to every compile and link (the sanitizer build's flags).
set -eu

mode=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
cxx=$4
flags=${5:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/maze-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
prefix=$work/prefix

step() {
    echo "== $*"
}

# Quiet on success; on failure the output of the step that failed is shown.
quietly() {
    if ! "$@" >"$work/step.log" 2>&1; then
        cat "$work/step.log" >&2
        echo "consumer_test: failed: $*" >&2
        exit 1
    fi
}

run_consumer() {
    mkdir -p "$work/run-$1"
    (cd "$work/run-$1" && "$2") || {
        echo "consumer_test: the $1 consumer failed" >&2
        exit 1
    }
}

if [ "$mode" = subproject ]; then
    step "FetchContent of the source folder"
    quietly cmake -S "$source/tests/package/subproject" -B "$work/sub" \
        -DMAZE_SOURCE="$source" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
    quietly cmake --build "$work/sub" -j 2
    run_consumer subproject "$work/sub/consumer"
    exit 0
fi

step "install into a temporary prefix"
quietly cmake --install "$build" --prefix "$prefix"

step "find_package(maze CONFIG)"
quietly cmake -S "$source/tests/package/consumer" -B "$work/find" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
quietly cmake --build "$work/find"
run_consumer find "$work/find/consumer"

step "find_package(maze 2.0 CONFIG) refused"
if cmake -S "$source/tests/package/consumer" -B "$work/find-2" -DMAZE_WANTED=2.0 \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" >"$work/step.log" 2>&1; then
    cat "$work/step.log" >&2
    echo "consumer_test: version 1 of the package was taken for a 2.0" >&2
    exit 1
fi

step "pkg-config maze-sprite"
pc_dirs=$(find "$prefix" -type d -name pkgconfig | tr '\n' ':')${PKG_CONFIG_PATH:-}
# shellcheck disable=SC2046,SC2086 # the flags and the pkg-config output are lists of words
quietly "$cxx" -std=c++17 -Wall -Wextra -Wpedantic -Werror $flags \
    -o "$work/consumer-pc" "$source/tests/package/consumer/consumer.cpp" \
    $(PKG_CONFIG_PATH="$pc_dirs" pkg-config --cflags --libs maze-sprite)
run_consumer pkg-config "$work/consumer-pc"

