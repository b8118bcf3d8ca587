#!/usr/bin/env bash
# Waits until no process holds a lock of apt or dpkg, so that the apt-get started next does not fail
# at once: another apt-get, the system's automatic updates or a package manager's window may be at
# work, on a fresh machine most of all. Says once what it waits for, and gives up after
# OSTREL_APT_LOCK_WAIT seconds (default 300). OSTREL_APT_LOCKS names other lock files (a test's).
#
# apt and dpkg take POSIX record locks (fcntl), which flock(1) neither sees nor waits for; the
# kernel's table of locks, /proc/locks, lists those and flock(2)'s alike, by device and inode.
set -euo pipefail

locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
if [ -n "${OSTREL_APT_LOCKS:-}" ]; then
    read -r -a locks <<<"$OSTREL_APT_LOCKS"
fi
seconds="${OSTREL_APT_LOCK_WAIT:-300}"

# The process id of a holder of a lock on the file, or nothing.
holder_of() {
    local id major minor inode
    id=$(stat -L -c '%Hd %Ld %i' "$1" 2>/dev/null) || return 0
    read -r major minor inode <<<"$id"
    # "1: POSIX  ADVISORY  WRITE 4242 fe:00:408225 0 EOF"; a waiter's line has "->" after the number.
    awk -v file="$(printf '%02x:%02x:%s' "$major" "$minor" "$inode")" \
        '$2 != "->" && $6 == file { print $5; exit }' /proc/locks
}

deadline=$((SECONDS + seconds))
said=""
while :; do
    held="" pid=""
    for lock in "${locks[@]}"; do
        pid=$(holder_of "$lock")
        if [ -n "$pid" ]; then
            held=$lock
            break
        fi
    done
    [ -n "$held" ] || exit 0
    holder="process $pid ($(cat "/proc/$pid/comm" 2>/dev/null || echo gone))"
    if [ "$SECONDS" -ge "$deadline" ]; then
        echo "setup: $held is still held by $holder after $seconds s; try again once it has ended" >&2
        exit 1
    fi
    if [ -z "$said" ]; then
        echo "setup: waiting for $holder to release $held (at most $seconds s)"
        said=yes
    fi
    sleep 1
done
