#!/usr/bin/env bash
# The installer as a user runs it, silently: it installs for this user into the default folder,
# with a Start-menu entry and an entry in Apps & features; ostrel.exe runs from that folder; the
# uninstaller, silent as well, takes all of it away but the user's settings file.
#   test_installer.sh INSTALLER VERSION
# Runs in the Wine prefix that scripts/test_windows.sh prepares.
set -euo pipefail
trap 'echo "test_installer: line $LINENO failed (status $?): $BASH_COMMAND" >&2' ERR
installer=$1
version=$2
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostrel'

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

wine "$installer" /S </dev/null
install_dir=$(registry_value InstallLocation)
[ "$install_dir" = "$(windows_variable LOCALAPPDATA)\\Programs\\Ostrel" ] ||
    fail "installed into '$install_dir', not the user's own programs folder"
folder=$(winepath -u "$install_dir")
shortcut=$(winepath -u "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Ostrel.lnk")
[ -f "$shortcut" ] || fail "no Start-menu entry at $shortcut"
[ "$(registry_value DisplayVersion)" = "$version" ] || fail "Apps & features shows another version"
[ "$(registry_value QuietUninstallString)" = "\"$install_dir\\uninstall.exe\" /S" ] ||
    fail "Apps & features has no silent uninstaller"
said=$(wine "$folder/ostrel.exe" --version </dev/null | tr -d '\r')
[ "$said" = "ostrel $version" ] || fail "the installed ostrel.exe --version said '$said'"

# The user's settings, as the programs write them when they close.
printf '[Settings]\r\nComParam=com2:9600,e,7,2\r\n' >"$folder/OSTREL.INI"
wine "$folder/uninstall.exe" /S </dev/null
# The uninstaller runs on from a copy of itself, so that it can remove itself, and its last step
# is the entry of Apps & features.
for _ in $(seq 100); do
    wine reg query "$key" </dev/null >/dev/null 2>&1 || break
    sleep 0.1
done
wine reg query "$key" </dev/null >/dev/null 2>&1 && fail "the entry of Apps & features is still there"
[ -f "$folder/OSTREL.INI" ] || fail "the uninstaller removed the user's settings file"
left=$(cd "$folder" && echo *)
[ "$left" = "OSTREL.INI" ] || fail "the uninstaller left in the folder: $left"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
rm -r "$folder"
echo "test_installer: installed, ran ostrel.exe $version, uninstalled keeping OSTREL.INI"
