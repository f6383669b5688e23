#!/usr/bin/env bash
# Builds the kiosk and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

BUILD_DIR=${KIOSK_BUILD_DIR:-build/demo}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIOSK_BUILD_TESTS=OFF
cmake --build "$BUILD_DIR" --target kiosk

exec "$BUILD_DIR/app/kiosk"
