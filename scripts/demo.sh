#!/usr/bin/env bash
# Runs ostrel demo against the simulated terminal: no hardware needed. Installs what ostrel and
# ostrel-terminal need (scripts/setup.sh demo) and builds those two alone, in build-demo/, a folder
# of its own that leaves the full build in build/ alone. One line per step here; whatever apt-get,
# cmake and ninja print goes to build-demo/demo.log.
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-demo"
log=$build/demo.log
mkdir -p "$build"
: >"$log"

failed() {
    echo "demo: $1 failed; the end of $log:" >&2
    tail -n 15 "$log" >&2
    exit 1
}

echo "demo: the output of apt-get, cmake and ninja goes to $log"
scripts/setup.sh --log "$log" demo || failed "installing"
echo "demo: building ostrel and ostrel-terminal in $build/"
{
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TESTS=OFF -DOSTREL_GUI=OFF \
        -DOSTREL_DATABASES=OFF &&
        cmake --build "$build" --target ostrel ostrel-terminal
} >>"$log" 2>&1 || failed "the build"
exec "$build/bin/ostrel" demo
