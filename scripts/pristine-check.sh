#!/bin/sh
# Tries the README's two commands as a new user would: in a pristine Debian 12
# (debootstrap's minbase: the base system and nothing else), as root, in a
# fresh clone of this repository.  Not part of the test command: it needs
# root, debootstrap and a few minutes, and leaves its system in a folder.
#
# Usage: sh scripts/pristine-check.sh [repository] [branch]
#   repository  the one to clone (default: the one this script is in)
#   branch      default: the repository's current branch
# PRISTINE_DIR (default: build-pristine in this repository) holds the cached
# base system (base.tar.gz, made once by debootstrap and reused; delete it for
# a new one) and the root of the last run (root/, replaced on every run).
# PRISTINE_MIRROR overrides the Debian mirror, which is otherwise the one
# this machine's apt uses.
#
# Prints the time of each command; exits 0 only when both succeed.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
repo=${1:-$here}
branch=${2:-$(git -C "$repo" rev-parse --abbrev-ref HEAD)}
work=${PRISTINE_DIR:-$here/build-pristine}
base=$work/base.tar.gz
root=$work/root
log=$work/log

say() { printf 'pristine-check: %s\n' "$*" >&2; }
fail() {
    say "$*"
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap and chroot)"
command -v debootstrap >/dev/null || fail "needs debootstrap: apt-get install debootstrap"

# The README's commands, read from its first sh block: the run command, then
# the test command.
readme_commands() {
    awk '/^```sh$/ { inside = 1; next } inside && /^```$/ { exit } inside' "$repo/README.md" |
        sed 's/[[:space:]]*#.*$//' | grep -v '^[[:space:]]*$'
}
run_command=$(readme_commands | sed -n 1p)
test_command=$(readme_commands | sed -n 2p)
if [ -z "$run_command" ] || [ -z "$test_command" ]; then
    fail "the README has no two commands in its first sh block"
fi

# The first Debian mirror in the machine's apt sources, in either format.
find_mirror() {
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '/^URIs:/ && $2 !~ /security/ { print $2; exit }' "$file"
    done
}
mirror=${PRISTINE_MIRROR:-$(find_mirror | grep -v security | head -n 1)}
[ -n "$mirror" ] || fail "no Debian mirror found in /etc/apt; set PRISTINE_MIRROR"

# The mount points this run made, one a line in the order made (a path may
# hold spaces, never a line end: the work folder is refused if it does).
mounted=""
nl='
'
case $work in *"$nl"*) fail "the work folder's path holds a line end: $work" ;; esac

# Mounts with `mount ARGS... POINT` and records POINT.
mount_at() {
    eval "point=\${$#}"
    mount "$@" || fail "cannot mount $point"
    mounted="$mounted$point$nl"
}

# Unmounts one point with everything mounted under it.  The binds were made
# slaves of the host's mounts, so this never reaches the host's own.
unmount() {
    umount -R "$1" 2>/dev/null || umount -R -l "$1" || say "cannot unmount $1"
}

# Unmounts what this run mounted, the last first.
# shellcheck disable=SC2317 # called by the EXIT trap
cleanup() {
    printf '%s' "$mounted" | tac | while IFS= read -r point; do
        [ -n "$point" ] && unmount "$point"
    done
    mounted=""
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The mount points at or under $1, one a line, in the order mounted (findmnt
# writes a space in a path as \x20, and other unsafe characters alike).
mounts_under() {
    targets=$(findmnt -rn -o TARGET) || return 1
    printf '%s\n' "$targets" | DIR=$1 awk '
        function hex(c) { return index("0123456789abcdef", tolower(c)) - 1 }
        BEGIN { dir = ENVIRON["DIR"] }
        {
            path = ""
            rest = $0
            while ((i = index(rest, "\\x")) > 0) {
                path = path substr(rest, 1, i - 1) sprintf("%c", hex(substr(rest, i + 2, 1)) * 16 + hex(substr(rest, i + 3, 1)))
                rest = substr(rest, i + 4)
            }
            path = path rest
            if (path == dir || index(path, dir "/") == 1) print path
        }'
}

# Removes a folder of this run's, but never while anything is mounted in it:
# rm -rf would go on into the host's /dev, /proc or /sys.
remove_unmounted() {
    still=$(mounts_under "$1") || fail "cannot list the mounts (findmnt); not removing $1"
    [ -z "$still" ] || fail "not removing $1: still mounted there: $(echo "$still" | tr '\n' ' ')"
    rm -rf "$1"
}

mkdir -p "$work"
if [ ! -s "$base" ]; then
    say "making the base system from $mirror (once; cached in $base)"
    remove_unmounted "$work/debootstrap"
    debootstrap --variant=minbase bookworm "$work/debootstrap" "$mirror" >"$log.debootstrap" 2>&1 ||
        fail "debootstrap failed; see $log.debootstrap"
    tar -C "$work/debootstrap" -czf "$base.part" .
    mv "$base.part" "$base"
    remove_unmounted "$work/debootstrap"
fi

# Nothing of a previous run survives: the root is unpacked anew, once what
# a broken run left mounted in it is unmounted (the last mounted first).
if [ -d "$root" ]; then
    mounts_under "$root" | tac | while IFS= read -r point; do
        say "unmounting $point, left by an earlier run"
        unmount "$point"
    done
    remove_unmounted "$root"
fi
mkdir -p "$root"
tar -C "$root" -xzf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The network is the machine's, not the new system's: where this machine
# reaches the npm registry through a proxy that its own certificates vouch
# for (NODE_EXTRA_CA_CERTS), the new system's node is told of them too.
extra_ca=""
if [ -n "${NODE_EXTRA_CA_CERTS:-}" ] && [ -r "$NODE_EXTRA_CA_CERTS" ]; then
    cp "$NODE_EXTRA_CA_CERTS" "$root/etc/host-extra-ca.crt"
    extra_ca=/etc/host-extra-ca.crt
fi

# The user's copy of the source: a clone, as git makes it outside the new system.
git clone -q --no-local --branch "$branch" "$repo" "$root/root/maze"
say "cloned $repo ($branch, $(git -C "$root/root/maze" rev-parse --short HEAD))"

# The host's /dev goes in as a slave: what the chroot or the cleanup
# unmounts under it stays mounted on the host.
mount_at -t proc proc "$root/proc"
mount_at -t sysfs sys "$root/sys"
mount_at --rbind /dev "$root/dev"
mount --make-rslave "$root/dev" || fail "cannot make $root/dev a slave of the host's /dev"

# One README command in the new system, from the clone, with a clean
# environment like a root login's; prints how long it took.  There is no
# display in the chroot: SDL's dummy video driver lets the run command walk
# the maze all the same, showing nothing (the test command starts its own
# virtual X server where it needs one).
run_in_root() {
    name=$1
    command=$2
    say "$name: $command"
    start=$(date +%s)
    status=0
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb SDL_VIDEODRIVER=dummy ${extra_ca:+"NODE_EXTRA_CA_CERTS=$extra_ca"} \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/sh -c "cd /root/maze && $command" </dev/null >"$log.$name" 2>&1 || status=$?
    seconds=$(($(date +%s) - start))
    say "$name: exit status $status after $((seconds / 60)) min $((seconds % 60)) s (output in $log.$name)"
    return "$status"
}

result=0
run_in_root run "$run_command" || result=1
run_in_root test "$test_command" || result=1
if [ "$result" -eq 0 ]; then
    say "both README commands succeeded"
else
    say "a README command failed"
fi
exit "$result"
