#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each one briefly over a fresh copy
# of its seed corpus, so that they keep building and their invariants keep holding. Fails when a
# target finds a crash, an overrun, undefined behaviour or a broken invariant; the input that did
# it is kept in build-fuzz/findings/. FUZZ_SECONDS sets the time per target (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
root="$PWD"
build_dir="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-5}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DOSTREL_FUZZ=ON -DOSTREL_TESTS=OFF -DOSTREL_GUI=OFF >/dev/null
targets=()
for source in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
done
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]}"

# The receive targets make and remove a directory per input: memory is the place for that.
scratch_root=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch_root=/dev/shm
fi
scratch="$(mktemp -d "$scratch_root/ostrel-fuzz-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
findings="$build_dir/findings"
mkdir -p "$findings"

failed=()
for target in "${targets[@]}"; do
    name="${target#fuzz_}"
    corpus="$scratch/corpus/$name"
    mkdir -p "$corpus"
    if [ -d fuzz/corpus/"$name" ]; then
        cp fuzz/corpus/"$name"/* "$corpus"/
    fi
    log="$scratch/$name.log"
    echo "fuzz: $name for ${seconds} s"
    if ! TMPDIR="$scratch" "$build_dir/bin/$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -artifact_prefix="$findings/$name-" "$corpus" >"$log" 2>&1; then
        tail -n 40 "$log"
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: failed: ${failed[*]} (inputs in $findings)"
    exit 1
fi
echo "fuzz: all ${#targets[@]} targets held"
