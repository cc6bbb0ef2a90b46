#!/bin/sh
# Builds and runs the outside consumer the ways a user of the layers would.
# "installed": installs the built layers into a temporary prefix whose path
# holds a space, then builds against it with find_package and with the
# library guide's pkg-config commands, run as written there; any missing
# header, library, package file or SDL requirement fails a build. Each way
# also builds installed_files (both include forms, the version header against
# the package's version, the installed sheets) and the guides' programs (the
# library guide's first walker, the reference's first program), taken from
# the guides as they stand and run for a few frames: they open the installed
# sheets from MAZE_DATA_DIR. "subproject": pulls
# the source folder in with FetchContent.
#
# usage: consumer_test.sh installed|subproject BUILD_DIR SOURCE_DIR CXX [EXTRA_FLAGS]
#   EXTRA_FLAGS go to every compile and link (the sanitizer build's flags).
set -eu

mode=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
# By its path: the guide's commands find a "c++" of the test's first on PATH.
cxx=$(command -v "$4") || {
    echo "consumer_test: no compiler $4" >&2
    exit 1
}
flags=${5:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/maze-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
# A space in the prefix, as in "/opt/my games".
prefix="$work/my prefix"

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

# extract_block FILE HEADING LANGUAGE OUT: the first LANGUAGE block under the
# level-2 HEADING of FILE (a guide), exactly as written.
extract_block() {
    HEADING="## $2" LANGUAGE=$3 awk '
        /^## / { in_section = ($0 == ENVIRON["HEADING"]) }
        in_section && !done && $0 == "```" ENVIRON["LANGUAGE"] { copying = 1; next }
        copying && /^```$/ { copying = 0; done = 1 }
        copying { print }
    ' "$source/$1" >"$4"
    if [ ! -s "$4" ]; then
        echo "consumer_test: $1 has no $3 block under \"## $2\"" >&2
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

readme_example=$work/first_walker.cpp
extract_block docs/library.md "A first walker" cpp "$readme_example"
first_program=$work/first_program.cpp
extract_block docs/reference/mainpage.md "A first program" cpp "$first_program"

step "find_package(maze CONFIG)"
quietly cmake -S "$source/tests/package/consumer" -B "$work/find" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DGUIDE_EXAMPLES="$readme_example;$first_program"
quietly cmake --build "$work/find"
run_consumer find "$work/find/consumer"
package_version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$prefix"/lib*/cmake/maze/maze-config-version.cmake)
check_installed_files find "$package_version" "$work/find/installed_files"
run_readme_example find "$work/find/first_walker"
run_readme_example find-first-program "$work/find/first_program"

step "find_package(maze 2.0 CONFIG) refused"
if cmake -S "$source/tests/package/consumer" -B "$work/find-2" -DMAZE_WANTED=2.0 \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" >"$work/step.log" 2>&1; then
    cat "$work/step.log" >&2
    echo "consumer_test: version 1 of the package was taken for a 2.0" >&2
    exit 1
fi

# The guide's pkg-config commands, as written, in a folder holding the
# program as game.cpp; they build ./game. Their "c++" is the test's compiler
# with its flags (the sanitizer build's among them), found first on PATH.
pc_dirs=$(find "$prefix" -type d -name pkgconfig | tr '\n' ':')${PKG_CONFIG_PATH:-}
mkdir -p "$work/bin"
cat >"$work/bin/c++" <<'EOF'
#!/bin/sh
# shellcheck disable=SC2086 # the flags are a list of words
exec "$MAZE_TEST_CXX" -Wall -Wextra -Wpedantic -Werror $MAZE_TEST_FLAGS "$@"
EOF
chmod +x "$work/bin/c++"
extract_block docs/library.md "Building a game against it" sh "$work/pc-command.sh"
extract_block docs/library.md "A first walker" sh "$work/pc-data-command.sh"
# build_with_guide COMMAND_FILE SOURCE NAME [EXTRA_FLAGS]: NAME's folder holds the built ./game.
build_with_guide() {
    mkdir -p "$work/pc-$3"
    cp "$2" "$work/pc-$3/game.cpp"
    (cd "$work/pc-$3" && PATH="$work/bin:$PATH" PKG_CONFIG_PATH="$pc_dirs" MAZE_TEST_CXX="$cxx" \
        MAZE_TEST_FLAGS="$flags ${4:-}" quietly sh "$1")
    [ -x "$work/pc-$3/game" ] || {
        echo "consumer_test: the guide's pkg-config command ($1) built no ./game for $3" >&2
        exit 1
    }
}

step "pkg-config maze-sprite: the guide's command, with a space in the prefix"
build_with_guide "$work/pc-command.sh" "$source/tests/package/consumer/consumer.cpp" consumer
run_consumer pkg-config "$work/pc-consumer/game"

step "pkg-config maze-sprite: the guide's command with the data folder: installed files and the guides' programs"
pc_version=$(PKG_CONFIG_PATH="$pc_dirs" pkg-config --modversion maze-sprite)
build_with_guide "$work/pc-data-command.sh" "$source/tests/package/consumer/installed_files.cpp" installed-files \
    "-DMAZE_PACKAGE_VERSION=\"$pc_version\""
check_installed_files pkg-config "$pc_version" "$work/pc-installed-files/game"
build_with_guide "$work/pc-data-command.sh" "$readme_example" first-walker
run_readme_example pkg-config "$work/pc-first-walker/game"
build_with_guide "$work/pc-data-command.sh" "$first_program" first-program
run_readme_example pkg-config-first-program "$work/pc-first-program/game"
