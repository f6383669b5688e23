#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour sanitizers) and runs each
# one for the given number of seconds (default 30) on its seed corpus in fuzz/corpus/<target>.
# New inputs found go to build/fuzz/corpus/<target>; crashes to build/fuzz/artifacts/.
#   bash scripts/fuzz.sh [seconds] [target-name-filter]
#   bash scripts/fuzz.sh build      builds the targets and runs none
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET=${1:-30}
FILTER=${2:-}
BUILD_DIR=${KIOSK_FUZZ_BUILD_DIR:-build/fuzz}

scripts/install-deps.sh
CXX=clang++ cmake -S fuzz -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
if [ "$SECONDS_PER_TARGET" = "build" ]; then exit 0; fi

mkdir -p "$BUILD_DIR/artifacts"
# Each target runs with a stack of 512 KiB (set in a subshell, so the limit stays with the target)
# instead of the usual 8 MiB. Answers and the cache are refused past 64 levels of nesting because
# the JSON library copies nested values recursively: under ASan such a copy overflows 512 KiB at
# about 700 levels, within the corpus's deep seeds (1,000 levels) and the inputs the fuzzer
# makes, while 8 MiB hides it until 5,000 to 10,000. The targets' own work needs far less.
STACK_KIB=512
# One target a core at a time (KIOSK_FUZZ_JOBS overrides): each still fuzzes for its full time on
# a core of its own, and the run takes a fraction of the sequential time.
JOBS=${KIOSK_FUZZ_JOBS:-$(nproc)}

run_target() {
  local bin=$1 name=$2 target=$3
  local seeds="fuzz/corpus/$target" work="$BUILD_DIR/corpus/$target"
  mkdir -p "$work"
  if (ulimit -s "$STACK_KIB" && QT_QPA_PLATFORM=offscreen exec "$bin" \
        -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$BUILD_DIR/artifacts/$name-" -print_final_stats=1 \
        "$work" "$seeds") 2>"$BUILD_DIR/$name.log"; then
    echo 0 >"$BUILD_DIR/$name.status"
  else
    echo 1 >"$BUILD_DIR/$name.status"
  fi
}

names=()
for bin in "$BUILD_DIR"/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  target=${name#fuzz_}
  if [ -n "$FILTER" ] && [[ "$target" != *"$FILTER"* ]]; then continue; fi
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  rm -f "$BUILD_DIR/$name.status"
  echo "== $name: ${SECONDS_PER_TARGET}s"
  run_target "$bin" "$name" "$target" &
  names+=("$name")
done
wait

status=0
for name in "${names[@]}"; do
  if [ "$(cat "$BUILD_DIR/$name.status" 2>/dev/null)" != 0 ]; then
    echo "!! $name failed; see $BUILD_DIR/$name.log"
    tail -n 30 "$BUILD_DIR/$name.log"
    status=1
  fi
  grep -E '^stat::number_of_executed_units' "$BUILD_DIR/$name.log" | sed "s/^/   $name /" || true
done
exit $status
