#!/usr/bin/env bash
# Renders docs/screenshots/windows-main-window.png: ostrel-gui.exe under Wine on a virtual X
# display: its menu bar and the log after it sent a data file twice to the simulated terminal.
#   tests/windows/screenshot_gui.sh WINDOWS_BUILD LINUX_BUILD [PICTURE]
# WINDOWS_BUILD holds bin/ostrel-gui.exe, LINUX_BUILD bin/ostrel-terminal.
set -euo pipefail
windows_bin="$(realpath "$1")/bin"
terminal="$(realpath "$2")/bin/ostrel-terminal"
picture="$(realpath -m "${3:-$(dirname "$0")/../../docs/screenshots/windows-main-window.png}")"

# Where the window stands and how big it is, on the screen and in the picture.
x=40
y=40
width=360
height=220

work="$(mktemp -d)"
pids=()
cleanup() {
    wineserver --kill 2>/dev/null || true
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 30 s for a command to succeed.
wait_until() {
    for _ in $(seq 300); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    echo "screenshot_gui: gave up waiting for: $*" >&2
    return 1
}

stored_count() {
    grep -c '^stored' "$work/terminal.out" || true
}
stored_more_than() {
    [ "$(stored_count)" -gt "$1" ]
}
window_gone() {
    ! xdotool search --onlyvisible --name "$1"
}

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_until test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1
# There is no window manager here: Wine draws the program's frames itself, with its own fonts for
# the frame's buttons.
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
wine reg add 'HKCU\Software\Wine\AppDefaults\ostrel-gui.exe\X11 Driver' /v Managed /d N /f \
    >/dev/null 2>&1

mkdir "$work/terminal" "$work/pc"
"$terminal" --pty --bcc --serial --count 0 receive --dir "$work/terminal" >"$work/terminal.out" &
pids+=($!)
wait_until test -s "$work/terminal.out"
# COM1 to COM4 are the prefix's own; COM7 is the terminal's line.
ln -sfn "$(head -1 "$work/terminal.out")" "$WINEPREFIX/dosdevices/com7"

printf '100234Bolts M6 x 20       00250\r\n100235Nuts M6             01200\r\n' \
    >"$work/pc/STOCK.DAT"
printf 'file STOCK.DAT\r\nfields 6 20 5\r\n' >"$work/pc/STOCK.FLD"
printf '[Windows]\r\nAppPosX=%d\r\nAppPosY=%d\r\nAppSizeX=%d\r\nAppSizeY=%d\r\n[Ports]\r\nCOM1=COM7\r\n' \
    "$x" "$y" "$width" "$height" >"$work/OSTREL.INI"

# The pointer rests in the log, as a user's would, and not on the bare screen beside the window.
xdotool mousemove $((x + width / 2)) $((y + height - 20))
OSTREL_SETTINGS="$(winepath -w "$work/OSTREL.INI")" \
    wine "$windows_bin/ostrel-gui.exe" "$(winepath -w "$work/pc/STOCK.DAT")" >/dev/null 2>&1 &
wait_until xdotool search --onlyvisible --name '^Ostrel$'

for _ in 1 2; do
    sent=$(stored_count)
    xdotool key alt+f s
    wait_until xdotool search --onlyvisible --name '^Send File$'
    xdotool key Return
    wait_until stored_more_than "$sent"
    wait_until window_gone '^Transmitting$'
done

# Wine puts on the screen what the program drew, its frame included, when the program next takes
# a message: the pointer gives it one.
xdotool mousemove_relative 1 1
sleep 1
mkdir -p "$(dirname "$picture")"
import -window root -crop "${width}x${height}+${x}+${y}" +repage "$picture"
echo "screenshot_gui: wrote $picture"
