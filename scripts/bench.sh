#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, one after another. Each line of the list below
# is one benchmark: its target, the path of its program in the build folder, and its arguments.
#   bash scripts/bench.sh            # every benchmark
#   bash scripts/bench.sh soak       # only those whose target name contains "soak"
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

BUILD_DIR=${KIOSK_BENCH_BUILD_DIR:-build/bench}
FILTER=${1:-}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIOSK_BUILD_TESTS=ON \
  -DKIOSK_BUILD_BENCH=ON >/dev/null

run() {
  local target=$1 program=$2
  shift 2
  if [ -n "$FILTER" ] && [[ "$target" != *"$FILTER"* ]]; then return 0; fi
  cmake --build "$BUILD_DIR" --target "$target"
  echo "== $target $*"
  "$BUILD_DIR/$program" "$@"
}

run bench_conversion    bench/conversion/bench_conversion
run bench_guardacomanda bench/server/bench_guardacomanda
# 1,000 orders through the real screens against kiosk-server (about an hour on 2 cores).
run bench_soak          bench/soak/bench_soak 1000
