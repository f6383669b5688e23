#!/usr/bin/env bash
# The whole test command. One build serves every pass: the "asan" preset (build/asan) compiles the
# kiosk, its server, every test and the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the whole suite runs once in it with LeakSanitizer on. The
# benchmarks are built, not run: they use internal classes, and a change that stops them compiling
# shows here. Then the fuzzing regression.
#   KIOSK_ASAN=0 bash scripts/test.sh   builds and runs the suite without sanitizers (build/dev),
#                                       a quicker local run
#   KIOSK_FUZZ_SECONDS=0 ...            skips the fuzzing
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Compiler cache hits across clones of the repository in other folders.
export CCACHE_BASEDIR="$PWD"

# Fuzzing regression, at the end: every libFuzzer target for 30 s on its seed corpus. Its targets
# compile from the start, at the lowest priority, so that they take only the processor time the
# rest leaves: configuring is mostly one process, and the suite waits on servers, browsers and
# timers for much of its run.
FUZZ_SECONDS=${KIOSK_FUZZ_SECONDS:-30}
fuzz_build=""
if [ "$FUZZ_SECONDS" != "0" ]; then
  mkdir -p build
  nice -n 19 bash scripts/fuzz.sh build >build/fuzz-build.log 2>&1 &
  fuzz_build=$!
  trap 'kill "$fuzz_build" 2>/dev/null || true' EXIT
fi

PRESET=asan
if [ "${KIOSK_ASAN:-1}" = "0" ]; then PRESET=dev; fi
cmake --preset "$PRESET"
cmake --build --preset "$PRESET"

ctest --preset "$PRESET"

if [ -n "$fuzz_build" ]; then
  if ! wait "$fuzz_build"; then
    cat build/fuzz-build.log
    echo "!! the fuzz targets did not build"
    exit 1
  fi
  trap - EXIT
  bash scripts/fuzz.sh "$FUZZ_SECONDS"
fi
