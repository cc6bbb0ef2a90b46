#!/bin/sh
# Builds and runs the outside consumer the ways a user of the layers would.
# "installed": installs the built layers into a temporary prefix, then builds
# against it with find_package and with pkg-config; any missing header,
# library, package file or SDL requirement fails a build. Each way also
# builds installed_files (both include forms, the version header against the
# package's version, the installed sheets) and the library guide's first
# walker, taken from docs/library.md as it stands and run for a few frames. "subproject": pulls
# the source folder in with FetchContent.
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

# The first C++ block of the library guide's first walker, exactly as written.
extract_readme_example() {
    awk '
        /^## / { in_section = ($0 == "## A first walker") }
        in_section && !done && /^```cpp$/ { copying = 1; next }
        copying && /^```$/ { copying = 0; done = 1 }
        copying { print }
    ' "$source/docs/library.md" >"$1"
    if [ ! -s "$1" ]; then
        echo "consumer_test: docs/library.md has no C++ example under \"## A first walker\"" >&2
        exit 1
    fi
}

# The guide's example ends after the frame count it is given; the watchdog
# stops one that does not.
readme_frames=30
run_readme_example() {
    mkdir -p "$work/run-readme-$1"
    status=0
    (cd "$work/run-readme-$1" && timeout 30 "$2" "$readme_frames") >"$work/readme.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$work/readme.log" >&2
        if [ "$status" -eq 124 ]; then
            echo "consumer_test: the guide's example ($1) ran 30 s without ending after $readme_frames frames" >&2
        else
            echo "consumer_test: the guide's example ($1) failed with status $status" >&2
        fi
        exit 1
    fi
}

# installed_files prints the version its header gives; it must be the
# version the package reports ($2).
check_installed_files() {
    mkdir -p "$work/run-files-$1"
    (cd "$work/run-files-$1" && "$3") >"$work/files.log" 2>&1 || {
        cat "$work/files.log" >&2
        echo "consumer_test: installed_files ($1) failed" >&2
        exit 1
    }
    if ! grep -qx "maze_version: $2" "$work/files.log"; then
        cat "$work/files.log" >&2
        echo "consumer_test: the installed maze_version.h does not give the package's version $2 ($1)" >&2
        exit 1
    fi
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

readme_example=$work/readme_example.cpp
extract_readme_example "$readme_example"

step "find_package(maze CONFIG)"
quietly cmake -S "$source/tests/package/consumer" -B "$work/find" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DREADME_EXAMPLE="$readme_example"
quietly cmake --build "$work/find"
run_consumer find "$work/find/consumer"
package_version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$prefix"/lib*/cmake/maze/maze-config-version.cmake)
check_installed_files find "$package_version" "$work/find/installed_files"
run_readme_example find "$work/find/readme_example"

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

step "pkg-config maze-sprite: installed files and the guide's example"
pc() {
    PKG_CONFIG_PATH="$pc_dirs" pkg-config "$@"
}
pc_version=$(pc --modversion maze-sprite)
pc_data=$(pc --variable=pkgdatadir maze-sprite)
# shellcheck disable=SC2046,SC2086  # the pkg-config output is a list of words
quietly "$cxx" -std=c++17 -Wall -Wextra -Wpedantic -Werror $flags \
    -DMAZE_DATA_DIR="\"$pc_data\"" -DMAZE_PACKAGE_VERSION="\"$pc_version\"" \
    -o "$work/installed-files-pc" "$source/tests/package/consumer/installed_files.cpp" \
    $(pc --cflags --libs maze-sprite)
check_installed_files pkg-config "$pc_version" "$work/installed-files-pc"
# shellcheck disable=SC2046,SC2086  # the pkg-config output is a list of words
quietly "$cxx" -std=c++17 -Wall -Wextra -Wpedantic -Werror $flags \
    -DMAZE_DATA_DIR="\"$(pc --variable=pkgdatadir maze-sprite)\"" \
    -o "$work/readme-pc" "$readme_example" $(pc --cflags --libs maze-sprite)
run_readme_example pkg-config "$work/readme-pc"

