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

# The start-up and order-screen benchmarks draw real frames: on this display, or on a virtual one
# (Xvfb) when there is none, with the xcb platform.
XVFB_PID=""
trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
  done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
fi

run bench_conversion    bench/conversion/bench_conversion
run bench_guardacomanda bench/server/bench_guardacomanda
# A kiosk's normal order beside hostile clients (idle crowds, trickling requests, junk, deep
# nesting, the largest valid orders, slow readers of the kitchen page, a pipeline, unread views
# and streams, held bodies, a crowd of board streams).
run bench_hostile       bench/server/bench_hostile
# 20 kitchen screens (14 displays, 6 boards) on live events while orders come at 5 a second, each
# marked ready and handed over: time to every screen, events lost, the server's memory (120 s;
# --seconds 1200 for the memory's slope).
run bench_kitchen       bench/server/bench_kitchen
# A big restaurant: a data folder of 1,000,000 orders over three years (made once, about 30 s),
# its reports and order list beside the kiosks' orders and a 5,000-dish menu import; then the
# folder's growth per 1,000 orders by table and index.
REPORTS_DIR="$PWD/$BUILD_DIR/bench-data/reports-1m"
[ -e "$REPORTS_DIR/kiosk-server.sqlite" ] || run bench_reports bench/server/bench_reports genera "$REPORTS_DIR"
run bench_reports       bench/server/bench_reports mide "$REPORTS_DIR"
run bench_reports       bench/server/bench_reports crece
# Start-up to the attract view beside a bare Qt Quick floor: the sample menu (with its cold first
# start), then the generated large menu (made once: 5,000 dishes, 300 families, 2,000 sauces and
# extras, a photo for each dish and family).
QT_QPA_PLATFORM=xcb run bench_startup bench/startup/bench_startup --menu sample --pairs 10
QT_QPA_PLATFORM=xcb run bench_startup bench/startup/bench_startup --menu large --pairs 10
# Touch response with a 100-line order, opening a 200-dish family, frame cost and peak memory of
# the order screens, sample menu and large menu.
QT_QPA_PLATFORM=xcb run bench_screens bench/screens/bench_screens --menu both --repeats 10
# 1,000 orders through the real screens against kiosk-server (about an hour on 2 cores).
run bench_soak          bench/soak/bench_soak 1000
