#!/usr/bin/env bash
# Builds the kiosk, its server and every test from scratch, then runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Compiler cache hits across clones of the repository in other folders.
export CCACHE_BASEDIR="$PWD"

BUILD_DIR=${KIOSK_BUILD_DIR:-build/test}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIOSK_BUILD_TESTS=ON
cmake --build "$BUILD_DIR"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j2

# Fuzzing regression: every libFuzzer target for 30 s on its seed corpus (set KIOSK_FUZZ_SECONDS=0
# to skip it on a quick local run).
FUZZ_SECONDS=${KIOSK_FUZZ_SECONDS:-30}
if [ "$FUZZ_SECONDS" != "0" ]; then
  bash scripts/fuzz.sh "$FUZZ_SECONDS"
fi

# The whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, in
# build/asan (KIOSK_ASAN=0 skips it on a quick local run).
if [ "${KIOSK_ASAN:-1}" != "0" ]; then
  cmake --preset asan
  cmake --build --preset asan
  ctest --preset asan
fi
