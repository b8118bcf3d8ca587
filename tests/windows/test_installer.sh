#!/usr/bin/env bash
# The installer as a user runs it, silently: it installs for this user into the default folder,
# with a Start-menu entry and an entry in Apps & features; ostrel.exe runs from that folder; the
# uninstaller, silent as well, takes all of it away but the user's settings file. The README that
# the installer and the zip beside it bring reads as this repository's, with CR LF line ends.
# The user's PATH: untouched without /PATH; with it, the folder is on it once however often the
# installer runs, the value keeps its type and every other character (a PATH far longer than an
# NSIS string, its %VARIABLES% unexpanded), and after the uninstaller it is as it was, to the byte.
# For all users (/ALLUSERS): into Program Files, with the computer's entry, Start menu and PATH;
# an SCM service of that ostrel.exe is stopped while an upgrade replaces the program and runs
# again after, and the uninstaller refuses while the service is there.
#   test_installer.sh INSTALLER VERSION
# Runs in the Wine prefix that scripts/test_windows.sh prepares.
set -euo pipefail
trap 'echo "test_installer: line $LINENO failed (status $?): $BASH_COMMAND" >&2' ERR
installer=$1
version=$2
zip="$(realpath "${installer%-setup.exe}.zip")"
readme="$(dirname "$0")/../../README.md"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostrel'
environment='HKCU\Environment'

fail() {
    echo "test_installer: $*" >&2
    exit 1
}
windows_variable() {
    wine cmd.exe /c echo "%$1%" </dev/null | tr -d '\r'
}
registry_value() {
    wine reg query "$key" /v "$1" </dev/null 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
# The user's PATH as "TYPE DATA", or "none" when there is no such value.
user_path() {
    local said
    said=$(wine reg query "$environment" /v Path </dev/null 2>/dev/null | tr -d '\r' |
        sed -n 's/^    Path    \(REG_[A-Z_]*\)    \(.*\)$/\1 \2/p')
    echo "${said:-none}"
}
set_user_path() {
    if [ "$1" = none ]; then
        wine reg delete "$environment" /v Path /f </dev/null >/dev/null 2>&1 || true
    else
        wine reg add "$environment" /v Path /t "$1" /d "$2" /f </dev/null >/dev/null
    fi
}
uninstall() {
    wine "$folder/uninstall.exe" /S </dev/null
    # The uninstaller runs on from a copy of itself, so that it can remove itself, and its last
    # step is the entry of Apps & features.
    for _ in $(seq 100); do
        wine reg query "$key" </dev/null >/dev/null 2>&1 || break
        sleep 0.1
    done
    wine reg query "$key" </dev/null >/dev/null 2>&1 && fail "the entry of Apps & features is still there"
    return 0
}
# Every line ends in CR LF, and without the CRs the text is the repository's README.
check_readme() {
    awk '!/\r$/ { exit 1 }' "$1" || fail "$2 has a line that does not end in CR LF"
    tr -d '\r' <"$1" | cmp -s - "$readme" || fail "$2 is not this repository's README"
}

install_dir="$(windows_variable LOCALAPPDATA)\\Programs\\Ostrel"
folder=$(winepath -u "$install_dir")
# A PATH as a developer's grows: well over the 1,024 characters of an NSIS string, with variables
# for Windows to expand, and an entry that begins with our folder's name without being it.
long_path="%SystemRoot%\\system32;%SystemRoot%;%USERPROFILE%\\.local\\bin;$install_dir\\old"
for n in $(seq -w 1 30); do
    long_path+=";C:\\Program Files\\Example Tools $n\\bin;%ProgramData%\\Vendor $n\\cmd"
done

set_user_path REG_EXPAND_SZ "$long_path"
wine "$installer" /S </dev/null
[ "$(registry_value InstallLocation)" = "$install_dir" ] ||
    fail "installed into '$(registry_value InstallLocation)', not the user's own programs folder"
shortcut=$(winepath -u "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Ostrel.lnk")
[ -f "$shortcut" ] || fail "no Start-menu entry at $shortcut"
[ "$(registry_value DisplayVersion)" = "$version" ] || fail "Apps & features shows another version"
[ "$(registry_value QuietUninstallString)" = "\"$install_dir\\uninstall.exe\" /S" ] ||
    fail "Apps & features has no silent uninstaller"
said=$(wine "$folder/ostrel.exe" --version </dev/null | tr -d '\r')
[ "$said" = "ostrel $version" ] || fail "the installed ostrel.exe --version said '$said'"
[ "$(user_path)" = "REG_EXPAND_SZ $long_path" ] || fail "the installer changed the PATH without /PATH"
check_readme "$folder/README.md" "the installed README.md"
unpacked=$(mktemp -d)
(cd "$unpacked" && cmake -E tar xf "$zip")
check_readme "$unpacked/$(basename "$zip" .zip)/README.md" "the README.md of $(basename "$zip")"
rm -r "$unpacked"

# The user's settings, as the programs write them when they close.
printf '[Settings]\r\nComParam=com2:9600,e,7,2\r\n' >"$folder/OSTREL.INI"
uninstall
[ -f "$folder/OSTREL.INI" ] || fail "the uninstaller removed the user's settings file"
left=$(cd "$folder" && echo *)
[ "$left" = "OSTREL.INI" ] || fail "the uninstaller left in the folder: $left"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
[ "$(user_path)" = "REG_EXPAND_SZ $long_path" ] || fail "the uninstaller changed a PATH it had not"
rm -r "$folder"

# With /PATH, each twice: the PATH before, what the installer makes of it.
path_cases=(
    "REG_EXPAND_SZ|$long_path|REG_EXPAND_SZ $long_path;$install_dir"
    "REG_SZ|C:\\Tools;|REG_SZ C:\\Tools;;$install_dir"
    "none||REG_EXPAND_SZ $install_dir"
    "REG_EXPAND_SZ|%SystemRoot%;$install_dir;C:\\Tools|REG_EXPAND_SZ %SystemRoot%;$install_dir;C:\\Tools"
)
for path_case in "${path_cases[@]}"; do
    IFS='|' read -r type data installed <<<"$path_case"
    before=$(set_user_path "$type" "$data" && user_path)
    for _ in 1 2; do
        wine "$installer" /S /PATH </dev/null
        [ "$(user_path)" = "$installed" ] ||
            fail "with /PATH, the PATH '$before' became '$(user_path)', not '$installed'"
    done
    uninstall
    [ "$(user_path)" = "$before" ] ||
        fail "the uninstaller left the PATH '$(user_path)', which was '$before' before the installer"
done
set_user_path none

machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostrel'
machine_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
all_dir='C:\Program Files\Ostrel'
all_folder=$(winepath -u "$all_dir")
machine_path() {
    wine reg query "$machine_environment" /v Path </dev/null 2>/dev/null | tr -d '\r' |
        sed -n 's/^    Path    \(REG_[A-Z_]*\)    \(.*\)$/\1 \2/p'
}
all_ostrel() {
    wine "$all_folder/ostrel.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'
}
# The uninstaller run in its folder, not from the copy it makes of itself, so that its status is
# its own; the folder after _?= is taken whole, without quotes.
uninstall_in_place() {
    local script="$work/uninstall.bat"
    printf '@"%s\\uninstall.exe" /S _?=%s\r\n@exit /b %%ERRORLEVEL%%\r\n' "$all_dir" "$all_dir" >"$script"
    wine cmd.exe /c "$(winepath -w "$script")" </dev/null >/dev/null 2>&1
}
# The process of the service's program, as Linux sees it.
service_process() {
    pgrep -f "ostrel.exe service run installer-test" || true
}
work=$(mktemp -d)
# A line that a service's port stays open on, as a cradle's.
python3 -c 'import os, pty, sys, time
master, slave = pty.openpty()
print(os.ttyname(slave), flush=True)
time.sleep(600)' >"$work/pty" &
pty_pid=$!
trap 'kill $pty_pid; rm -rf "$work"' EXIT
for _ in $(seq 50); do
    [ -s "$work/pty" ] && break
    sleep 0.1
done
ln -sfn "$(cat "$work/pty")" "$WINEPREFIX/dosdevices/com8"
mkdir "$work/in"

path_before=$(machine_path)
wine "$installer" /S /ALLUSERS /PATH </dev/null
[ "$(wine reg query "$machine_key" /v InstallLocation </dev/null | tr -d '\r' |
    sed -n 's/^ *InstallLocation *REG_SZ *//p')" = "$all_dir" ] ||
    fail "an installation for all users is not the computer's in Program Files"
[ -f "$(winepath -u "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Ostrel.lnk")" ] ||
    fail "no Start-menu entry for all users"
[ "$(machine_path)" = "$path_before;$all_dir" ] || fail "the computer's PATH became '$(machine_path)'"
[ "$(all_ostrel --version)" = "ostrel $version" ] || fail "ostrel.exe of Program Files does not run"
all_ostrel service install installer-test --port COM8 "$(winepath -w "$work/in")" >/dev/null
[ "$(all_ostrel service start installer-test)" = "installer-test: running" ] ||
    fail "the service of the installation for all users does not start"
before=$(service_process)
# An upgrade, which stays for all users without being told.
wine "$installer" /S </dev/null
after=$(service_process)
[ -n "$after" ] && [ "$after" != "$before" ] ||
    fail "the upgrade did not stop the service and start it again (process $before, then '$after')"
[ "$(all_ostrel service list --running --names)" = "installer-test" ] ||
    fail "the service does not run after the upgrade"
status=0
uninstall_in_place || status=$?
[ "$status" = 2 ] || fail "the uninstaller ended with $status while a service runs its ostrel.exe"
[ -f "$all_folder/ostrel.exe" ] || fail "the uninstaller removed the program of a service"
all_ostrel service remove installer-test >/dev/null
uninstall_in_place || fail "the uninstaller for all users failed"
[ ! -e "$all_folder/ostrel.exe" ] || fail "the uninstaller for all users left the program"
wine reg query "$machine_key" </dev/null >/dev/null 2>&1 && fail "the computer's entry is still there"
[ "$(machine_path)" = "$path_before" ] || fail "the uninstaller left the computer's PATH '$(machine_path)'"
rm -rf "$all_folder"
echo "test_installer: installed, ran ostrel.exe $version, uninstalled keeping OSTREL.INI; CR LF README; PATH kept to the byte; for all users, an upgrade restarting a service, an uninstaller refusing while there is one"
