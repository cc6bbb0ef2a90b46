#!/bin/sh
# Installs every Debian package that building, testing and the window tests
# need, and nothing when they are all present (that check takes a few
# milliseconds).  Runs without a prompt; as a non-root user it only prints the
# command to run.
set -eu

PACKAGES="g++ cmake make pkg-config libsdl1.2-dev libsdl-image1.2-dev \
libgtest-dev libgmock-dev libbenchmark-dev xvfb x11-apps imagemagick"

missing=""
for package in $PACKAGES; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        *" installed") ;;
        *) missing="$missing $package" ;;
    esac
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages:$missing" >&2
    echo "run: sudo apt-get update && sudo apt-get install -y --no-install-recommends$missing" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q </dev/null
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends $missing </dev/null
