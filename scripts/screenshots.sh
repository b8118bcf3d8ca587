#!/usr/bin/env bash
# Renders docs/screenshots/ again: the desktop program's main window and every dialog, each as the
# screen shows it under a window manager (openbox, on a virtual display), frames and captions
# included; the Qt program from the Linux build, then the Win32 program under Wine.
#   scripts/screenshots.sh [LINUX_BUILD [WINDOWS_BUILD]]   (default: build and build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build="$(realpath "${1:-build}")"
windows_build="$(realpath "${2:-build-windows}")"
pictures="${OSTREL_PICTURES:-$PWD/docs/screenshots}"

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"
# The manager runs its start-up command once it manages the display.
openbox --startup "touch $work/managed" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -e "$work/managed" ] && break
    sleep 0.1
done

"$linux_build/bin/ostrel-gui-screenshots" "$pictures" >/dev/null
echo "screenshots: the Qt program's pictures are in $pictures"
if [ -x "$windows_build/bin/ostrel-gui.exe" ]; then
    tests/windows/screenshot_gui.sh "$windows_build" "$linux_build" "$pictures"
fi
