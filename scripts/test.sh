#!/usr/bin/env bash
# The whole test command. One build serves every pass: the "asan" preset (build/asan) compiles the
# kiosk, its server, every test and the benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the whole suite runs once in it with LeakSanitizer on. The
# benchmarks are built, not run: they use internal classes, and a change that stops them compiling
# shows here. Then the fuzzing regression, and the checks of the Debian packages, which are built
# from a Release build of their own (build/package).
#   KIOSK_ASAN=0 bash scripts/test.sh   builds and runs the suite without sanitizers (build/dev),
#                                       a quicker local run
#   KIOSK_FUZZ_SECONDS=0 ...            skips the fuzzing
#   KIOSK_PACKAGING=0 ...               skips the packages and their checks
# Its last line counts every step: each ctest test, the early browser journey, each fuzz target,
# the benchmarks' build and each packaging check ("N passed, N failed"); any failure makes its
# status non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."

passed=0
failed=0
summary_done=no
# One step's result: its name and exit status.
step() {
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "!! $1 failed"
  fi
}
summary() {
  summary_done=yes
  echo "$passed passed, $failed failed"
}

# Whatever still runs in the background when a step fails stops with the command, with the
# programs it started (a build's compilers, a test's server and browser).
stop_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do stop_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
on_exit() {
  local status=$?
  for job in $(jobs -p); do stop_tree "$job"; done
  # A command that stopped before its end (installing, configuring, building) counts as a failed
  # step, so the last line still counts everything.
  if [ "$summary_done" = no ]; then
    failed=$((failed + 1))
    echo "!! the test command stopped early (status $status)"
    summary
  fi
}
trap on_exit EXIT

scripts/install-deps.sh test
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

# The benchmarks (left out of the sanitizer preset's default build) and the packages' Release
# build compile beside the suite, at the lowest priority, in the processor time it leaves.
nice -n 19 cmake --build --preset "$PRESET" -j "$JOBS" --target benchmarks >"build/$PRESET/benchmarks.log" 2>&1 &
benchmarks=$!
packages=""
if [ "${KIOSK_PACKAGING:-1}" != "0" ]; then
  nice -n 19 bash tests/packaging/check.sh build >build/package-build.log 2>&1 &
  packages=$!
fi

# Every ctest test is one step: ctest's own count of the suite.
status=0
ctest --preset "$PRESET" -E "$EARLY" 2>&1 | tee "build/$PRESET/tests.log" || status=$?
counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' \
  "build/$PRESET/tests.log" | tail -n1)
if [ -n "$counts" ]; then
  read -r suite_failed suite_total <<<"$counts"
  passed=$((passed + suite_total - suite_failed))
  failed=$((failed + suite_failed))
  # A failure ctest did not count (a crash of ctest itself) still counts once.
  if [ "$status" -ne 0 ] && [ "$suite_failed" -eq 0 ]; then step "the test suite" "$status"; fi
else
  step "the test suite (no count from ctest)" 1
fi

early_status=0
wait "$early" || early_status=$?
if [ "$early_status" -ne 0 ]; then
  cat "build/$PRESET/early-tests.log"
  echo "!! the kitchen display's browser journey failed"
else
  tail -n 3 "build/$PRESET/early-tests.log"
fi
step "the kitchen display's browser journey" "$early_status"

# The fuzzing does not wait for the benchmarks: what is left of their build takes the processor
# time the fuzzing leaves (a core, when an odd target runs alone at the end). Each target is one
# step.
if [ -n "$fuzz_build" ]; then
  fuzz_status=0
  wait "$fuzz_build" || fuzz_status=$?
  if [ "$fuzz_status" -ne 0 ]; then
    cat build/fuzz-build.log
    step "the fuzz targets' build" "$fuzz_status"
  else
    bash scripts/fuzz.sh "$FUZZ_SECONDS" || true
    for bin in build/fuzz/fuzz_*; do
      [ -x "$bin" ] || continue
      name=$(basename "$bin")
      fuzz_target=1
      [ "$(cat "build/fuzz/$name.status" 2>/dev/null)" = 0 ] && fuzz_target=0
      step "fuzz target $name" "$fuzz_target"
    done
  fi
fi

bench_status=0
wait "$benchmarks" || bench_status=$?
if [ "$bench_status" -ne 0 ]; then
  cat "build/$PRESET/benchmarks.log"
fi
step "the benchmarks' build" "$bench_status"

# The packages: their build, then each check of them.
if [ -n "$packages" ]; then
  package_status=0
  wait "$packages" || package_status=$?
  [ "$package_status" -eq 0 ] || cat build/package-build.log
  step "the packages' build" "$package_status"
  for check in lintian units server help session; do
    echo "== packaging: $check"
    check_status=0
    bash tests/packaging/check.sh "$check" || check_status=$?
    step "packaging check \"$check\"" "$check_status"
  done
fi

summary
[ "$failed" -eq 0 ]
