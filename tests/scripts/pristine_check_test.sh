#!/bin/sh
# scripts/pristine-check.sh against stub commands, on a work folder whose
# path holds a space: it unmounts exactly what it mounted, the last first,
# and removes nothing while anything is mounted in it.
#
# The stubs (id, mount, umount, findmnt, debootstrap, chroot, git) log their
# arguments, one in brackets each, and keep the stub mount table in a file;
# nothing is mounted for real and no root is needed.
#
# usage: pristine_check_test.sh SOURCE_DIR
set -eu

source=$(cd "$1" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/pristine check.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM
stubs=$tmp/stubs
work="$tmp/my dir/work"
root=$work/root
export STUB_LOG="$tmp/calls.log" STUB_TABLE="$tmp/mounted" STUB_BUSY="$tmp/busy"
mkdir -p "$stubs"
: >"$STUB_TABLE"
: >"$STUB_BUSY"

failures=0
fail() {
    echo "pristine_check_test: $*" >&2
    failures=$((failures + 1))
}

stub() {
    cat >"$stubs/$1"
    chmod +x "$stubs/$1"
}
# The stubs' first lines: the arguments logged, each in brackets.
# shellcheck disable=SC2016 # expanded in the stub, not here
logger='printf "%s" "$(basename "$0")" >>"$STUB_LOG"; for a in "$@"; do printf " [%s]" "$a" >>"$STUB_LOG"; done; echo >>"$STUB_LOG"'

stub id <<EOF
#!/bin/sh
[ "\$1" = -u ] && { echo 0; exit 0; }
exec /usr/bin/id "\$@"
EOF
# mount [options] [device] POINT adds POINT; --make-rslave only marks it.
stub mount <<EOF
#!/bin/sh
$logger
[ "\$1" = --make-rslave ] && exit 0
eval "point=\\\${\$#}"
printf '%s\n' "\$point" >>"\$STUB_TABLE"
EOF
# umount [-R] [-l] POINT takes POINT and everything under it off the table;
# a POINT listed in STUB_BUSY stays and the call fails.
stub umount <<EOF
#!/bin/sh
$logger
eval "point=\\\${\$#}"
grep -qxF "\$point" "\$STUB_BUSY" && { echo "umount: \$point: target is busy" >&2; exit 32; }
grep -qxF "\$point" "\$STUB_TABLE" || { echo "umount: \$point: not mounted" >&2; exit 32; }
POINT=\$point awk 'BEGIN { p = ENVIRON["POINT"] } \$0 != p && index(\$0, p "/") != 1' "\$STUB_TABLE" >"\$STUB_TABLE.new"
mv "\$STUB_TABLE.new" "\$STUB_TABLE"
EOF
# The host's own mounts, then the table, spaces written as findmnt -r does.
stub findmnt <<EOF
#!/bin/sh
$logger
printf '/\n/dev\n/proc\n'
sed 's/ /\\\\x20/g' "\$STUB_TABLE"
EOF
# debootstrap --variant=minbase SUITE TARGET MIRROR: a tiny system; with
# STUB_DEBOOTSTRAP_MOUNTS it leaves its proc mounted and fails, as a broken
# run can.
stub debootstrap <<EOF
#!/bin/sh
$logger
mkdir -p "\$3/etc" "\$3/proc" "\$3/bin"
echo base >"\$3/etc/debian_version"
if [ -n "\${STUB_DEBOOTSTRAP_MOUNTS:-}" ]; then
    printf '%s\n' "\$3/proc" >>"\$STUB_TABLE"
    exit 1
fi
EOF
# chroot logs what is mounted while it runs; STUB_CHROOT_STATUS is its status.
stub chroot <<EOF
#!/bin/sh
$logger
sed 's/^/  mounted: /' "\$STUB_TABLE" >>"\$STUB_LOG"
exit "\${STUB_CHROOT_STATUS:-0}"
EOF
stub git <<EOF
#!/bin/sh
$logger
case "\$1" in
    clone) eval "dir=\\\${\$#}"; mkdir -p "\$dir" ;;
    -C) echo 1234abc ;;
    *) echo main ;;
esac
EOF

# Runs the check; the exit status goes to $status, its messages to $tmp/out.
run_check() {
    : >"$STUB_LOG"
    status=0
    env PATH="$stubs:$PATH" PRISTINE_DIR="$work" PRISTINE_MIRROR=http://deb.invalid/debian "$@" \
        sh "$source/scripts/pristine-check.sh" "$source" main >"$tmp/out" 2>&1 || status=$?
}

# Compares the calls of one stub with what is expected (one a line).
expect_calls() {
    name=$1
    expected=$2
    got=$(grep "^$name " "$STUB_LOG" || true)
    if [ "$got" != "$expected" ]; then
        fail "$3: the $name calls differ; expected:"
        printf '%s\n' "$expected" >&2
        echo "got:" >&2
        printf '%s\n' "$got" >&2
    fi
}

expect_nothing_mounted() {
    if [ -s "$STUB_TABLE" ]; then
        fail "$1: still mounted afterwards:"
        cat "$STUB_TABLE" >&2
    fi
}

expect_status() {
    if [ "$status" -ne "$2" ]; then
        fail "$1: exit status $status, expected $2; output:"
        cat "$tmp/out" >&2
    fi
}

expect_output() {
    grep -qF "$2" "$tmp/out" || {
        fail "$1: no \"$2\" in the output:"
        cat "$tmp/out" >&2
    }
}

mounts="mount [-t] [proc] [proc] [$root/proc]
mount [-t] [sysfs] [sys] [$root/sys]
mount [--rbind] [/dev] [$root/dev]
mount [--make-rslave] [$root/dev]"
unmounts="umount [-R] [$root/dev]
umount [-R] [$root/sys]
umount [-R] [$root/proc]"

# A first run: the base system made, both commands run with the three
# mounts in place, then exactly those unmounted, the last first.
case="first run"
run_check
expect_status "$case" 0
expect_calls mount "$mounts" "$case"
expect_calls umount "$unmounts" "$case"
expect_nothing_mounted "$case"
[ -s "$work/base.tar.gz" ] || fail "$case: no base system cached"
[ "$(grep -c '^chroot ' "$STUB_LOG")" -eq 2 ] || fail "$case: the two commands did not run"
[ "$(grep -c "^  mounted: $root/" "$STUB_LOG")" -eq 6 ] || fail "$case: the commands did not run with the three mounts"

# A command that fails: the same cleanup.
case="failing command"
run_check STUB_CHROOT_STATUS=3
expect_status "$case" 1
expect_calls umount "$unmounts" "$case"
expect_nothing_mounted "$case"

# An earlier run's mounts left in the root: unmounted, the last first, and
# the root made anew.
case="mounts left by an earlier run"
printf '%s\n' "$root/proc" "$root/dev" >"$STUB_TABLE"
: >"$root/left-over"
run_check
expect_status "$case" 0
expect_calls umount "umount [-R] [$root/dev]
umount [-R] [$root/proc]
$unmounts" "$case"
[ ! -e "$root/left-over" ] || fail "$case: the old root was not replaced"
expect_nothing_mounted "$case"

# One of them cannot be unmounted: the root is not removed and nothing new
# is mounted or run.
case="a mount that stays"
printf '%s\n' "$root/proc" "$root/dev" >"$STUB_TABLE"
printf '%s\n' "$root/dev" >"$STUB_BUSY"
: >"$root/left-over"
run_check
expect_status "$case" 1
expect_output "$case" "not removing $root: still mounted there: $root/dev"
[ -e "$root/left-over" ] || fail "$case: the root was removed while $root/dev was mounted"
expect_calls mount "" "$case"
expect_calls chroot "" "$case"
: >"$STUB_BUSY"
: >"$STUB_TABLE"

# debootstrap failing with its proc still mounted: the next run does not
# remove its folder.
case="debootstrap left a mount"
rm -f "$work/base.tar.gz"
run_check STUB_DEBOOTSTRAP_MOUNTS=1
expect_status "$case" 1
expect_output "$case" "debootstrap failed"
run_check
expect_status "$case" 1
expect_output "$case" "not removing $work/debootstrap: still mounted there: $work/debootstrap/proc"
[ -e "$work/debootstrap/etc/debian_version" ] || fail "$case: the debootstrap folder was removed while mounted"

if [ "$failures" -ne 0 ]; then
    echo "pristine_check_test: $failures failures" >&2
    exit 1
fi
echo "pristine_check_test: all cases passed"
