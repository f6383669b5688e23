#!/usr/bin/env bash
# Builds the Debian packages tembrio-kiosk, tembrio-kiosk-server and tembrio-kiosk-session from a
# Release build (no sanitizers, no tests) in build/package, with Debian's hardening flags, and
# leaves the .deb files there.
#   bash scripts/package.sh            then: apt-get install ./build/package/*.deb
#   KIOSK_PACKAGE_DIR=DIR ...          another build folder
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh package

BUILD_DIR=${KIOSK_PACKAGE_DIR:-build/package}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# Debian's own compiler and linker flags (fortify, stack protector, relro, bind now), at the -O2
# the demo builds with, so the compiler cache serves both.
CXXFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS=$CXXFLAGS" \
  "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" -DCMAKE_INSTALL_PREFIX=/usr -DKIOSK_PACKAGING=ON \
  -DKIOSK_BUILD_TESTS=OFF -DKIOSK_BUILD_SERVER=ON >/dev/null
cmake --build "$BUILD_DIR" -j "${KIOSK_JOBS:-$(nproc)}"
rm -f "$BUILD_DIR"/*.deb
cmake --build "$BUILD_DIR" --target package >/dev/null
ls "$BUILD_DIR"/*.deb
