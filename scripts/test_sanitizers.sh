#!/usr/bin/env bash
# The unit and integration suite built with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and run with CTest. Every report fails the test that caused it: undefined behaviour
# does not recover (-fno-sanitize-recover=all), and a leak counts as an error. The desktop program
# and its tests are left out (OSTREL_GUI=OFF): Qt itself is not instrumented, its leak reports
# at exit are not ours, and its offscreen runs under the sanitizers are slow. The build uses
# clang, unoptimised and with line tables only: it compiles in about half the time that an
# optimised build with full debug information takes under g++, and the suite stays quick; clang
# also checks the code with a second compiler's eyes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir=build-asan

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DOSTREL_SANITIZE=ON -DOSTREL_GUI=OFF >/dev/null

# The test programs and what they run; the benchmarks are left unbuilt.
mapfile -t test_targets < <(ninja -C "$build_dir" -t targets | sed -n 's/^\(test_[a-z_]*\): phony$/\1/p')
cmake --build "$build_dir" -j "$(nproc)" --target "${test_targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
