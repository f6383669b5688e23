#!/usr/bin/env bash
# Builds the kiosk, its server, every test and the benchmarks through the "dev" preset (build/dev),
# then runs the whole suite. The benchmarks are built, not run: they use internal classes, and a
# change that stops them compiling shows here.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Compiler cache hits across clones of the repository in other folders.
export CCACHE_BASEDIR="$PWD"

cmake --preset dev
cmake --build --preset dev
ctest --preset dev

# Fuzzing regression: every libFuzzer target for 30 s on its seed corpus (set KIOSK_FUZZ_SECONDS=0
# to skip it on a quick local run).
FUZZ_SECONDS=${KIOSK_FUZZ_SECONDS:-30}
if [ "$FUZZ_SECONDS" != "0" ]; then
  bash scripts/fuzz.sh "$FUZZ_SECONDS"
fi

# The whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, in
# build/asan through the "asan" preset (KIOSK_ASAN=0 skips it on a quick local run).
if [ "${KIOSK_ASAN:-1}" != "0" ]; then
  cmake --preset asan
  cmake --build --preset asan
  ctest --preset asan
fi
