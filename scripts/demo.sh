#!/usr/bin/env bash
# Builds Ostrel and runs its demo against the simulated terminal: no hardware needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build
exec build/bin/ostrel demo
