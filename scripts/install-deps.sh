#!/usr/bin/env bash
# Installs the Debian 12 packages the kiosk, its server and its tests need.
# Only packages that are missing are installed; nothing else is fetched.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git lld
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-svg-dev libqt6svg6 qt6-httpserver-dev libqt6httpserver6 qt6-websockets-dev libqt6sql6-sqlite
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtqml
  qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-dialogs
  qml6-module-qtquick-shapes qml6-module-qt5compat-graphicaleffects qml6-module-qttest
  qt6-image-formats-plugins qt6-qpa-plugins libgl1-mesa-dri fonts-dejavu-core
  nlohmann-json3-dev libsodium-dev clang libclang-rt-14-dev libbenchmark-dev
  xvfb xauth x11-apps xdotool imagemagick
  python3-pyatspi at-spi2-core dbus
  chromium chromium-driver python3-selenium
  linux-perf valgrind heaptrack
)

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
