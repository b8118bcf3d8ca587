#!/usr/bin/env bash
# The receivers' systemd unit as the package installs it, given with the ostrel of this build:
#   check_receive_unit.sh UNIT DEFAULTS
# systemd-analyze verifies an instance of it without a word of complaint, rates its sandbox
# exposure as OK (at most 2 of 10), and the command it starts, with the options of the defaults
# file, is one that ostrel takes: it waits for its port, which is not there, says so, and ends
# with 0 when stopped.
set -euo pipefail
unit="$1"
defaults="$2"

if ! command -v systemd-analyze >/dev/null; then
    echo "check_receive_unit: systemd-analyze is missing (scripts/setup.sh installs systemd)" >&2
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$unit" "$work/"
instance="$work/ostrel-receive@ttyUSB9.service"

said=$(systemd-analyze verify --man=no "$instance" 2>&1) || { echo "$said" >&2; exit 1; }
[ -z "$said" ] || { echo "check_receive_unit: systemd-analyze verify said:" >&2; echo "$said" >&2; exit 1; }
systemd-analyze security --offline=yes --threshold=20 "$instance" >"$work/security" 2>&1 ||
    { cat "$work/security" >&2; exit 1; }

# The command line of ExecStart for the instance, its folders in the scratch folder.
mkdir -p "$work/lib/ttyUSB9" "$work/log"
# shellcheck source=/dev/null
. "$defaults"
command=$(sed -n 's/^ExecStart=//p' "$unit" |
    sed -e "s|%i|ttyUSB9|g; s|%I|nonexistent/ttyUSB9|g" \
        -e "s|/var/lib/ostrel-receive|$work/lib|; s|/var/log/ostrel-receive|$work/log|" \
        -e "s|/etc/ostrel/ostrel.ini|$work/ostrel.ini|" \
        -e "s|\$OSTREL_RECEIVE_OPTIONS|$OSTREL_RECEIVE_OPTIONS|; s| \$OSTREL_METRICS||")
# shellcheck disable=SC2086
$command >"$work/out" 2>"$work/err" &
loop=$!
for _ in $(seq 50); do
    grep -q 'waiting for it under this name' "$work/err" && break
    kill -0 "$loop" 2>/dev/null || break
    sleep 0.1
done
if ! grep -q 'waiting for it under this name' "$work/err"; then
    kill "$loop" 2>/dev/null || true
    status=0
    wait "$loop" || status=$?
    echo "check_receive_unit: '$command' did not wait for its port (ended with $status):" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
fi
kill -TERM "$loop"
status=0
wait "$loop" || status=$?
if [ "$status" -ne 0 ]; then
    echo "check_receive_unit: '$command' ended with $status after SIGTERM, not 0:" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
fi
echo "check_receive_unit: verified; $(grep -o 'Overall exposure level.*' "$work/security")"
