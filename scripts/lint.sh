#!/bin/sh
# Lints every C++ file of the project and exits 1 on any finding: the layout
# of the committed .clang-format, clang-tidy with the checks of .clang-tidy,
# and cppcheck; and every shell script with shellcheck.  clang-tidy reads the compile commands of a build folder
# configured with the tests and benchmarks (configured here, which takes a
# second and builds nothing), so each file is checked with the flags it is
# built with.  Runs the files in parallel, JOBS at a time.
#
# Usage: JOBS=4 sh scripts/lint.sh [build folder]   (default: build-lint)
#
# A finding is fixed, or silenced on its line with the reason beside it:
#   // NOLINT(check-name): why this is right here
#   // cppcheck-suppress id ; why this is right here   (on the line above)
#   # shellcheck disable=SCxxxx # why this is right here (on the line above)
set -eu

cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-lint}
jobs=${JOBS:-$(nproc)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# The project's C++ files: tracked ones in a git checkout, else every one
# under the source folders.
list_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -- "$@"
    else
        for dir in app maze sprite headers tools tests fuzz examples web scripts .ci; do
            [ -d "$dir" ] || continue
            for pattern in "$@"; do find "$dir" -name "$pattern"; done
        done | sort
    fi
}
list_files '*.cpp' '*.h' >"$work/all"
list_files '*.cpp' >"$work/sources"

# The shell scripts: *.sh, and any other file whose first line runs sh or
# bash (.ci/run).
list_shell_scripts() {
    list_files '*' | while IFS= read -r file; do
        if [ "${file%.sh}" != "$file" ]; then
            echo "$file"
        elif [ -f "$file" ] && head -n 1 "$file" | grep -qE '^#!(/usr)?/bin/(env +)?(ba|da)?sh([[:space:]]|$)'; then
            echo "$file"
        fi
    done
}
list_shell_scripts >"$work/shell"

echo "== shellcheck ($(wc -l <"$work/shell") scripts)"
if ! tr '\n' '\0' <"$work/shell" | xargs -0 shellcheck >"$work/shellcheck" 2>&1; then
    cat "$work/shellcheck"
    echo "lint: shellcheck found the above" >&2
    status=1
fi

echo "== clang-format"
# shellcheck disable=SC2046
if ! clang-format --dry-run -Werror $(cat "$work/all") >"$work/format" 2>&1; then
    cat "$work/format"
    echo "lint: files differ from .clang-format; make format rewrites them" >&2
    status=1
fi

# Every part on, the web page and its test too.  The folder is never built,
# so the programs the web build would run are named, not looked for.
if ! cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DMAZE_TESTS=ON -DMAZE_BENCHMARKS=ON -DMAZE_EXAMPLES=ON \
    -DMAZE_WEB=ON -DMAZE_EMXX=em++ -DMAZE_CHROMIUM=chromium -DMAZE_NODE=node >"$work/configure" 2>&1; then
    cat "$work/configure" >&2
    echo "lint: cannot configure $build" >&2
    exit 1
fi
database="$build/compile_commands.json"

# A source that no compile command of the build covers (a separate project's,
# say) is checked with the project's include folders, SDL and C++17.
includes=$(sed -n 's|/[^/]*$||p' "$work/all" | sort -u | sed "s|^|-I$root/|")
# Emscripten's own header needs files that only its compiler generates; the
# web sources get a stand-in with the one macro they use.
mkdir -p "$build/lint-stubs"
printf '%s\n' '#define EMSCRIPTEN_KEEPALIVE __attribute__((used))' >"$build/lint-stubs/emscripten.h"
fallback="-std=c++17 -Wall -Wextra -Wpedantic $includes $(pkg-config --cflags sdl SDL_image) -idirafter $root/$build/lint-stubs"
: >"$work/fallback-sources"
while read -r file; do
    grep -q "\"file\": \"$root/$file\"" "$database" || echo "$file" >>"$work/fallback-sources"
done <"$work/sources"

# A file found clean is not checked again while nothing it may depend on
# changes: its text, any header of the project, the checks, the compile
# commands and clang-tidy itself (a clean checkout checks everything).
cache="$build/lint-clean"
mkdir -p "$cache"
{
    clang-tidy --version
    echo "$fallback"
    cat "$database"
    # shellcheck disable=SC2046
    cat $(list_files '*.h') $(find . -name .clang-tidy -not -path './build*' | sort)
} | sha256sum | cut -d' ' -f1 >"$work/depends"
echo "== clang-tidy ($(wc -l <"$work/sources") files, $jobs at a time)"
mkdir "$work/tidy"
# Each file's findings go to a file of their own, so parallel runs do not
# interleave; a header's findings, repeated by every file including it, are
# printed once.  clang-tidy exits non-zero on a finding (all are errors).
# shellcheck disable=SC2016
if ! xargs -P "$jobs" -n 1 sh -c '
        build=$1 root=$2 fallback=$3 out="$4/$(echo "$8" | tr / _)" file=$8
        clean="$6/$(cat "$7" "$file" | sha256sum | cut -d" " -f1)"
        [ -e "$clean" ] && exit 0
        # shellcheck disable=SC2086
        if grep -qx "$file" "$5"; then set -- "$file" -- $fallback; else set -- -p "$build" "$file"; fi
        if clang-tidy --quiet --warnings-as-errors="*" --header-filter="^$root/" "$@" >"$out" 2>"$out.err"; then
            : >"$clean"
        else
            cat "$out.err" >>"$out"
            exit 1
        fi
    ' lint "$build" "$root" "$fallback" "$work/tidy" "$work/fallback-sources" "$cache" "$work/depends" \
    <"$work/sources"; then
    cat "$work/tidy"/* | grep -v -E '^[0-9]+ (warning|error)s? (generated|treated as errors)\.$|^Error while processing ' |
        awk '/^[^ ].*:[0-9]+:[0-9]+: (warning|error): / { keep = !seen[$0]++ } keep' |
        sed "s|^$root/||"
    echo "lint: clang-tidy found the above" >&2
    status=1
fi

echo "== cppcheck"
# Style findings included; left out: useStlAlgorithm (a raw loop is the
# house style and hides no fault), cstyleCast (casts of SDL's void* pixels
# are the house style too; clang-tidy's checks see the casts that change
# meaning), constParameterCallback (callbacks such as the benchmarks' take
# the parameters their caller passes) and anything inside system headers.
mkdir "$work/cppcheck"
cppcheck_run() {
    cppcheck --project="$database" --quiet --error-exitcode=1 --inline-suppr -j "$jobs" \
        --enable=warning,style,performance,portability --std=c++17 \
        --suppress=useStlAlgorithm --suppress=cstyleCast --suppress=constParameterCallback --suppress='*:/usr/*' \
        --cppcheck-build-dir="$work/cppcheck" \
        --template='{file}:{line}:{column}: {severity}: {message} [{id}]' "$@"
}
# GoogleTest's macros are known to cppcheck only through its library, which
# the tests get; the program's own code is checked without it.
product_filters=$(sed -n 's|^\([^/]*\)/.*|--file-filter=\1/*|p' "$work/sources" | grep -v '^--file-filter=tests/' | sort -u)
found=0
set -f
# shellcheck disable=SC2086
cppcheck_run --library=sdl $product_filters >"$work/cppcheck.out" 2>&1 || found=1
set +f
cppcheck_run --library=sdl --library=googletest --file-filter='tests/*' >>"$work/cppcheck.out" 2>&1 || found=1
if [ -s "$work/fallback-sources" ]; then
    # shellcheck disable=SC2046,SC2086 # the include flags and the file list are lists of words
    cppcheck --quiet --error-exitcode=1 --inline-suppr -j "$jobs" --language=c++ --std=c++17 \
        --enable=warning,style,performance,portability --suppress=useStlAlgorithm --suppress=cstyleCast --suppress=constParameterCallback \
        --library=sdl --library=googletest $includes \
        --template='{file}:{line}:{column}: {severity}: {message} [{id}]' \
        $(cat "$work/fallback-sources") >>"$work/cppcheck.out" 2>&1 || found=1
fi
if [ "$found" -ne 0 ]; then
    sed "s|^$root/||" "$work/cppcheck.out"
    echo "lint: cppcheck found the above" >&2
    status=1
fi

[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"
