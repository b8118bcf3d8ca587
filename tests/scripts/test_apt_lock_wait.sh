#!/usr/bin/env bash
# scripts/setup.sh, with packages to install while a second process holds one of apt's locks: it says
# once that it waits, runs apt-get only after the holder has let go, and gives up, running nothing,
# when the lock stays held past its time. The lock is a file of the test's own (OSTREL_APT_LOCKS),
# taken the way apt and dpkg take theirs (fcntl) and the way flock(1) does; apt-get, dpkg-query and
# sudo are stand-ins that record what they are asked, so the test needs no root and leaves the
# machine's apt alone.
#   tests/scripts/test_apt_lock_wait.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
setup="$PWD/scripts/setup.sh"
scratch=$(mktemp -d)
holder_pid=""
trap '[ -z "$holder_pid" ] || kill "$holder_pid" 2>/dev/null; rm -rf "$scratch"' EXIT

fail() {
    echo "test_apt_lock_wait: $*" >&2
    exit 1
}

lock="$scratch/lock"
stand_ins="$scratch/bin"
mkdir "$stand_ins"
# Nothing is installed, so there is always something to install.
printf '#!/bin/sh\nexit 1\n' >"$stand_ins/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$stand_ins/sudo"
cat >"$stand_ins/apt-get" <<STAND_IN
#!/bin/sh
[ -e "$scratch/released" ] || echo "apt-get \$1 ran while the lock was held" >>"$scratch/early"
echo "\$*" >>"$scratch/apt-get"
STAND_IN
chmod +x "$stand_ins"/*

# Each holder takes the lock, says so with the file held, waits until the test writes to the pipe
# release, then leaves the file released before its lock goes with it.
hold_with_fcntl() {
    # struct flock as amd64 lays it out: type, whence, (padding), start, length, pid, (padding).
    perl -MFcntl -e '
        open(my $file, ">>", $ARGV[0]) or die "$ARGV[0]: $!";
        fcntl($file, F_SETLKW, pack("s s x4 q q i x4", F_WRLCK, SEEK_SET, 0, 0, 0)) or die "lock: $!";
        open(my $held, ">", "$ARGV[1]/held") or die; close $held;
        open(my $release, "<", "$ARGV[1]/release") or die; <$release>;
        open(my $released, ">", "$ARGV[1]/released") or die;' "$lock" "$scratch"
}
hold_with_flock() {
    # shellcheck disable=SC2016 # expanded by the inner shell
    flock "$lock" sh -c 'touch "$1/held"; read -r _ <"$1/release"; touch "$1/released"' sh "$scratch"
}

# Runs setup.sh while the holder holds the lock, letting the holder go once setup.sh has said that it
# waits (or has ended) when let_go is "yes"; with "no" the holder goes after setup.sh has ended.
run_setup_against() {
    local holder=$1 seconds=$2 let_go=$3
    rm -f "$scratch"/{held,released,early,apt-get,output,errors,release}
    mkfifo "$scratch/release"
    "$holder" &
    holder_pid=$!
    for _ in $(seq 100); do
        [ -e "$scratch/held" ] && break
        sleep 0.1
    done
    [ -e "$scratch/held" ] || fail "$holder did not take the lock"
    PATH="$stand_ins:$PATH" OSTREL_APT_LOCKS="$scratch/no-such-lock $lock" OSTREL_APT_LOCK_WAIT=$seconds \
        "$setup" demo >"$scratch/output" 2>"$scratch/errors" &
    local setup_pid=$!
    if [ "$let_go" = yes ]; then
        for _ in $(seq 100); do
            grep -q '^setup: waiting' "$scratch/output" && break
            kill -0 "$setup_pid" 2>/dev/null || break
            sleep 0.1
        done
        echo >"$scratch/release"
    fi
    local status=0
    wait "$setup_pid" || status=$?
    [ "$let_go" = yes ] || echo >"$scratch/release"
    wait "$holder_pid"
    holder_pid=""
    return "$status"
}

for holder in hold_with_fcntl hold_with_flock; do
    run_setup_against "$holder" 60 yes || fail "$holder: setup.sh failed: $(cat "$scratch/errors")"
    [ ! -e "$scratch/early" ] || fail "$holder: $(cat "$scratch/early")"
    [ "$(grep -c "^setup: waiting for process [0-9]* ([a-z]*) to release $lock" "$scratch/output")" = 1 ] ||
        fail "$holder: did not say once that it waits: $(cat "$scratch/output")"
    [ "$(cut -d ' ' -f 1 "$scratch/apt-get" | tr '\n' ' ')" = "update install " ] ||
        fail "$holder: apt-get was asked: $(cat "$scratch/apt-get")"
    grep -q -- '-o DPkg::Lock::Timeout=60 ' "$scratch/apt-get" ||
        fail "$holder: apt-get install does not wait for dpkg's locks itself: $(cat "$scratch/apt-get")"

    if run_setup_against "$holder" 1 no; then
        fail "$holder: setup.sh went on with the lock held"
    fi
    [ ! -e "$scratch/apt-get" ] || fail "$holder: apt-get ran with the lock held: $(cat "$scratch/apt-get")"
    grep -q "^setup: $lock is still held by process" "$scratch/errors" ||
        fail "$holder: gave up without saying why: $(cat "$scratch/errors")"
done
echo "test_apt_lock_wait: setup.sh waited for a lock taken with fcntl and with flock, and gave up on one kept"
