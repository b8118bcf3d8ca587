#!/usr/bin/env bash
# The whole test suite from a clean clone: the layers, the set-up script's wait for apt's locks,
# set-up, build, unit, integration and GUI tests, the packages, the Windows build, the sanitizers
# and the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/check_layers.sh
tests/scripts/test_apt_lock_wait.sh
scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$(nproc)"
scripts/test_packages.sh build
scripts/test_windows.sh build
scripts/test_sanitizers.sh
scripts/test_fuzz.sh
