#!/usr/bin/env bash
# The Windows build: cross-compiles it with MinGW-w64, packs its release zip and its installer, and
# runs under Wine its unit suite, its programs against this machine's ostrel-terminal and the
# installer. Needs the Linux build (build/, or the folder given), which scripts/test.sh makes first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
linux_build="$(realpath "${1:-build}")"
build="$PWD/build-windows"

cmake --build "$linux_build" --target test_under_wine ostrel-terminal -j "$(nproc)"
cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DOSTREL_WINE_DRIVER="$linux_build/bin/test_under_wine" >/dev/null
cmake --build "$build" -j "$(nproc)"
cmake --build "$build" --target windows_release windows_installer

# A fresh prefix each run, so that nothing of an earlier run (or of the user's own) counts.
export WINEPREFIX="$build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$WINEPREFIX"
started=$(date +%s)
# The desktop program's tests need a display, and Wine must have it from its first start on:
# services started without one can make no window later.
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
DISPLAY=":$(cat "$display_file")"
export DISPLAY
rm -f "$display_file"
trap 'kill $xvfb_pid' EXIT
wineboot --init >/dev/null 2>&1
# One server for the whole run, in place of the one wineboot left lingering, so that each program
# starts in a fraction of a second. Wine's own services start with the first program and live as
# long as the server: a program of no test starts them, or they would hold a test's output open.
wineserver --kill
wineserver --persistent </dev/null >/dev/null 2>&1
trap 'wineserver --kill; kill $xvfb_pid' EXIT
wine cmd.exe /c exit </dev/null >/dev/null 2>&1
echo "test_windows: Wine prefix ready in $(($(date +%s) - started)) s"

ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
