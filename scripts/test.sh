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
fi
# Whatever still runs in the background when a step fails stops with the command, with the
# programs it started (a build's compilers, a test's server and browser).
stop_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do stop_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
trap 'for job in $(jobs -p); do stop_tree "$job"; done' EXIT

# One compiler a core: Ninja's default of two more than the cores costs the sanitizer build 12 %
# more processor time on two cores (614 s against 546, cache and memory shared by more
# compilers) and 32 s of its 280.
JOBS=$(nproc)
PRESET=asan
if [ "${KIOSK_ASAN:-1}" = "0" ]; then PRESET=dev; fi
cmake --preset "$PRESET"

# The kitchen display's browser journey waits two minutes of real time for its tickets to turn
# amber and red, and needs nothing but the server: it runs while the rest builds, the build at a
# lower priority so that the journey's pages answer as on an idle machine.
EARLY='^tst_kitchen_browser$'
cmake --build --preset "$PRESET" -j "$JOBS" --target kiosk-server
mkdir -p "build/$PRESET"
ctest --preset "$PRESET" -R "$EARLY" >"build/$PRESET/early-tests.log" 2>&1 &
early=$!
nice -n 10 cmake --build --preset "$PRESET" -j "$JOBS"

# The benchmarks (left out of the sanitizer preset's default build) compile beside the suite, at
# the lowest priority, in the processor time it leaves.
nice -n 19 cmake --build --preset "$PRESET" -j "$JOBS" --target benchmarks >"build/$PRESET/benchmarks.log" 2>&1 &
benchmarks=$!

ctest --preset "$PRESET" -E "$EARLY"
if ! wait "$early"; then
  cat "build/$PRESET/early-tests.log"
  echo "!! the kitchen display's browser journey failed"
  exit 1
fi
tail -n 3 "build/$PRESET/early-tests.log"

# The fuzzing does not wait for the benchmarks: what is left of their build takes the processor
# time the fuzzing leaves (a core, when an odd target runs alone at the end).
if [ -n "$fuzz_build" ]; then
  if ! wait "$fuzz_build"; then
    cat build/fuzz-build.log
    echo "!! the fuzz targets did not build"
    exit 1
  fi
  bash scripts/fuzz.sh "$FUZZ_SECONDS"
fi
if ! wait "$benchmarks"; then
  cat "build/$PRESET/benchmarks.log"
  echo "!! the benchmarks did not build"
  exit 1
fi
