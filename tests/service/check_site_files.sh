#!/usr/bin/env bash
# What the package installs for a site beside the unit, checked as the system would read it:
#   check_site_files.sh SOURCE_DIR OSTREL
# - the udev rule, parsed (Debian 12's udevadm has no verify): every entry KEY OP "VALUE", its
#   labels there, the keys that start the unit, keep ModemManager away and set an FTDI adapter's
#   latency, and the example of the site's own line naming the instance that systemd-escape makes
#   of the cradle's by-path link;
# - the logrotate file, run by logrotate on a log that ostrel appends to meanwhile: no line lost;
# - the maintainer scripts, with a stand-in systemctl and systemd seeming to run (a mount
#   namespace of their own where that can be had): removal stops the receivers, an upgrade
#   restarts them, a first install does neither.
set -euo pipefail
source_dir="$1"
ostrel="$2"
rule="$source_dir/packaging/udev/70-ostrel-receive.rules"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check_site_files: $*" >&2
    exit 1
}

# --- the udev rule ---
entry='([A-Z_]+(\{[^}]+\})?)(==|!=|\+=|=|:=)"([^"]*)"'
labels=$(sed -n 's/^LABEL="\([^"]*\)"$/\1/p' "$rule")
keys=()
while IFS= read -r line; do
    [[ -z $line || $line == \#* ]] && continue
    rest=$line
    while [ -n "$rest" ]; do
        [[ $rest =~ ^$entry(,\ *|$)(.*)$ ]] || fail "not an entry of a rule: '$rest' in '$line'"
        keys+=("${BASH_REMATCH[1]}${BASH_REMATCH[3]}${BASH_REMATCH[4]}")
        if [ "${BASH_REMATCH[1]}" = GOTO ]; then
            grep -qx "${BASH_REMATCH[4]}" <<<"$labels" || fail "no label ${BASH_REMATCH[4]}"
        fi
        rest=${BASH_REMATCH[6]}
    done
done <"$rule"
for wanted in 'TAG+=systemd' 'ENV{SYSTEMD_WANTS}+=ostrel-receive@$env{OSTREL_INSTANCE}.service' \
    'ENV{ID_MM_DEVICE_IGNORE}=1' 'DRIVERS==ftdi_sio' 'ATTR{device/latency_timer}=1' \
    'ENV{OSTREL_INSTANCE}!=?*' 'ACTION==remove'; do
    printf '%s\n' "${keys[@]}" | grep -qxF "$wanted" || fail "the rule lacks $wanted"
done
example=$(sed -n 's/^#   \(SUBSYSTEM==.*\)$/\1/p' "$rule")
[[ $example =~ ENV\{ID_PATH\}==\"([^\"]+)\".*ENV\{OSTREL_INSTANCE\}=\"([^\"]+)\" ]] ||
    fail "no example of a site's line in the rule: '$example'"
if command -v systemd-escape >/dev/null; then
    escaped=$(systemd-escape --path "/dev/serial/by-path/${BASH_REMATCH[1]}-port0" | sed 's/^dev-//')
    [ "$escaped" = "${BASH_REMATCH[2]}" ] ||
        fail "the example's instance is ${BASH_REMATCH[2]}, systemd-escape makes $escaped"
fi

# --- logrotate ---
if command -v logrotate >/dev/null; then
    mkdir -m 700 "$work/log"
    sed -e "s|/var/log/ostrel-receive/transfers.log|$work/log/transfers.log|" \
        -e "s|su ostrel ostrel|su $(id -un) $(id -gn)|" \
        -e "s|create 0640 ostrel ostrel|create 0640 $(id -un) $(id -gn)|" \
        -e "s|rotate 8|rotate 1000|" \
        "$source_dir/packaging/logrotate/ostrel-receive" >"$work/logrotate.conf"
    runs=120
    (
        for _ in $(seq "$runs"); do
            "$ostrel" receive --port "$work/no-such-port" --settings "$work/ostrel.ini" \
                --log "$work/log/transfers.log" >/dev/null 2>&1 || true
            sleep 0.01
        done
    ) &
    writer=$!
    while kill -0 "$writer" 2>/dev/null; do
        logrotate -f --state "$work/logrotate.state" "$work/logrotate.conf"
        sleep 0.2
    done
    wait "$writer"
    logged=$(for file in "$work"/log/transfers.log*; do zcat -f "$file"; done | grep -c '"result":75')
    rotated=$(find "$work/log" -name 'transfers.log.*' | wc -l)
    [ "$logged" -eq "$runs" ] || fail "$logged lines of $runs after $rotated rotations"
    [ "$rotated" -ge 1 ] || fail "logrotate rotated nothing"
fi

# --- the maintainer scripts ---
mkdir "$work/bin"
printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/calls" >"$work/bin/systemctl"
printf '#!/bin/sh\n' >"$work/bin/systemd-sysusers"
chmod 755 "$work/bin/systemctl" "$work/bin/systemd-sysusers"
# SCRIPT ARGUMENTS...: the systemctl calls it made, one a line, itself or through
# deb-systemd-invoke. That asks the policy-rc.d of DPKG_ROOT, an empty folder here: a container's
# own often forbids every start and stop.
run_script() {
    rm -f "$work/calls"
    unshare -m sh -c 'mount -t tmpfs none /run && mkdir -p /run/systemd/system && exec "$@"' \
        sh env PATH="$work/bin:$PATH" DPKG_ROOT="$work/root" \
        sh "$source_dir/packaging/debian/$1" "${@:2}" ||
        fail "$* failed"
    cat "$work/calls" 2>/dev/null || true
}
if unshare -m true 2>/dev/null; then
    [ "$(run_script prerm remove)" = "stop ostrel-receive@*.service" ] || fail "prerm remove: $(run_script prerm remove)"
    [ -z "$(run_script prerm upgrade 1.1)" ] || fail "prerm upgrade stopped the receivers"
    upgraded=$(run_script postinst configure 1.0 | grep -v daemon-reload || true)
    [ "$upgraded" = "try-restart ostrel-receive@*.service" ] || fail "postinst after an upgrade: $upgraded"
    installed=$(run_script postinst configure "" | grep -v daemon-reload || true)
    [ -z "$installed" ] || fail "postinst of a first install: $installed"
    echo "check_site_files: udev rule, logrotate ($rotated rotations, no line lost), maintainer scripts"
else
    echo "check_site_files: udev rule, logrotate; no mount namespace here for the maintainer scripts"
fi
