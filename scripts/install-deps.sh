#!/usr/bin/env bash
# Installs the Debian 12 packages that one use of the repository needs, only those that are
# missing; nothing else is fetched.
#   scripts/install-deps.sh [build|demo|package|test]
#     build    compilers, CMake and the libraries the kiosk and its server build against, with
#              what they load at run time
#     demo     build, and the virtual display the demo shows the kiosk on (scripts/demo.sh)
#     package  build, and the Debian tools that make and check the packages (scripts/package.sh)
#     test     everything: the above, and the test suite's browser, screen tools, profilers,
#              fuzzing compiler and the packaging checks' systemd, cage and grim (the default)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=(
  build-essential cmake ninja-build ccache pkg-config git lld
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-svg-dev libqt6svg6 qt6-httpserver-dev libqt6httpserver6 qt6-websockets-dev
  libgl1-mesa-dri fonts-dejavu-core
  nlohmann-json3-dev libsodium-dev libsqlite3-dev libsystemd-dev
)
# What the kiosk and the server load at run time only (QML modules, plugins): the packages'
# own lists, so a package and a build from source need the same.
mapfile -t RUNTIME < <(cat packaging/kiosk/runtime-depends.txt packaging/server/runtime-depends.txt |
  grep -E '^[a-z0-9]')
DEMO=(xvfb xauth imagemagick)
PACKAGE=(dpkg-dev lintian man-db appstream)
# The kiosk session's own list (cage, qt6-wayland), for the session's test.
mapfile -t SESSION < <(grep -E '^[a-z0-9]' packaging/session/runtime-depends.txt)
TEST=(
  qml6-module-qttest qt6-qpa-plugins
  clang libclang-rt-14-dev libbenchmark-dev
  x11-apps xdotool python3-pyatspi at-spi2-core dbus
  chromium chromium-driver python3-selenium
  linux-perf valgrind heaptrack
  systemd grim xwayland curl procps bsdextrautils passwd
)

case "${1:-test}" in
  build) PACKAGES=("${BUILD[@]}" "${RUNTIME[@]}") ;;
  demo) PACKAGES=("${BUILD[@]}" "${RUNTIME[@]}" "${DEMO[@]}") ;;
  package) PACKAGES=("${BUILD[@]}" "${RUNTIME[@]}" "${PACKAGE[@]}") ;;
  test) PACKAGES=("${BUILD[@]}" "${RUNTIME[@]}" "${DEMO[@]}" "${PACKAGE[@]}" "${SESSION[@]}" "${TEST[@]}") ;;
  *) echo "usage: $0 [build|demo|package|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
# A fresh machine may have no package lists yet.
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
