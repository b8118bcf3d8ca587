#!/usr/bin/env bash
# Renders the pictures of ostrel-gui.exe under Wine into docs/screenshots/windows-*.png: the main
# window after it sent a data file twice to the simulated terminal, and each of its dialogs, on a
# virtual X display under a window manager (openbox). Wine draws each window's frame itself, from
# the window's style as the system would (the dialogs' from their templates), and the manager
# places and stacks them.
#   tests/windows/screenshot_gui.sh WINDOWS_BUILD LINUX_BUILD [FOLDER]
# WINDOWS_BUILD holds bin/ostrel-gui.exe, LINUX_BUILD bin/ostrel-terminal.
set -euo pipefail
windows_bin="$(realpath "$1")/bin"
terminal="$(realpath "$2")/bin/ostrel-terminal"
pictures="$(realpath -m "${3:-$(dirname "$0")/../../docs/screenshots}")"

# Where the main window stands and how big it is.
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

# The picture of the window of that caption as the screen shows it, frame included.
shoot() {
    local caption="$1" picture="$pictures/$2.png" id geometry
    wait_until xdotool search --onlyvisible --name "^$caption\$"
    id=$(xdotool search --onlyvisible --name "^$caption\$" | head -1)
    # Wine puts on the screen what the program drew when the program next takes a message: the
    # pointer, moved a pixel, gives it one.
    xdotool mousemove_relative 1 1
    sleep 0.8
    geometry=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}')
    import -window root -crop "$geometry" +repage "$picture"
    echo "screenshot_gui: wrote $picture"
}

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_until test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"
# The manager runs its start-up command once it manages the display.
openbox --startup "touch $work/managed" >/dev/null 2>&1 &
pids+=($!)
wait_until test -e "$work/managed"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >/dev/null 2>&1
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
# Wine's own frames: a window manager's would give every window the buttons it likes.
wine reg add 'HKCU\Software\Wine\AppDefaults\ostrel-gui.exe\X11 Driver' /v Decorated /d N /f \
    >/dev/null 2>&1

mkdir "$work/terminal" "$work/pc"
"$terminal" --pty --bcc --serial --delay 150 --count 0 receive --dir "$work/terminal" \
    >"$work/terminal.out" &
pids+=($!)
wait_until test -s "$work/terminal.out"
# COM1 to COM4 are the prefix's own; COM7 is the terminal's line.
ln -sfn "$(head -1 "$work/terminal.out")" "$WINEPREFIX/dosdevices/com7"

printf '100234Bolts M6 x 20       00250\r\n100235Nuts M6             01200\r\n' \
    >"$work/pc/STOCK.DAT"
printf 'file STOCK.DAT\r\nfields 6 20 5\r\n' >"$work/pc/STOCK.FLD"
for i in $(seq 100 130); do printf '%06d%-20s%05d\r\n' "$i" "Item $i" "$i"; done >"$work/pc/ITEMS.DAT"
printf '[Windows]\r\nAppPosX=%d\r\nAppPosY=%d\r\nAppSizeX=%d\r\nAppSizeY=%d\r\n[Ports]\r\nCOM1=COM7\r\n' \
    "$x" "$y" "$width" "$height" >"$work/OSTREL.INI"

xdotool mousemove $((x + width / 2)) $((y + height - 20))
OSTREL_SETTINGS="$(winepath -w "$work/OSTREL.INI")" \
    wine "$windows_bin/ostrel-gui.exe" "$(winepath -w "$work/pc/STOCK.DAT")" >/dev/null 2>&1 &
wait_until xdotool search --onlyvisible --name '^Ostrel$'
main=$(xdotool search --onlyvisible --name '^Ostrel$' | head -1)

for _ in 1 2; do
    sent=$(stored_count)
    xdotool windowactivate --sync "$main" key alt+f s
    wait_until xdotool search --onlyvisible --name '^Send File$'
    xdotool key Return
    wait_until stored_more_than "$sent"
    wait_until window_gone '^Transmitting$'
done
shoot 'Ostrel - STOCK.DAT' windows-main-window

xdotool windowactivate --sync "$main" key alt+o s
shoot 'Settings for Communications' windows-settings
xdotool key Escape
wait_until window_gone '^Settings for Communications$'
xdotool windowactivate --sync "$main" key alt+o p
shoot 'Serial Ports' windows-ports
xdotool key Escape
wait_until window_gone '^Serial Ports$'
xdotool windowactivate --sync "$main" key alt+h a
shoot 'About Ostrel' windows-about
xdotool key Return
wait_until window_gone '^About Ostrel$'

# A data file without its .FLD: the Field Length dialog asks, then the transfer runs.
xdotool windowactivate --sync "$main" key alt+f s
wait_until xdotool search --onlyvisible --name '^Send File$'
xdotool key ctrl+a
xdotool type "$(winepath -w "$work/pc/ITEMS.DAT")"
xdotool key Return
shoot 'Field Length' windows-field-length
xdotool type '6,20,5'
xdotool key Return
shoot 'Transmitting' windows-transmitting
wait_until window_gone '^Transmitting$'
