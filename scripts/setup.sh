#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need.
# Skips what is already installed; uses sudo only when not root.
set -euo pipefail

packages=(
  build-essential g++ cmake make pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-qpa-plugins libqt6svg6 qt6-svg-dev
  qcoro-qt6-dev
  nlohmann-json3-dev libutf8proc-dev libssl-dev zlib1g-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev libxcb1-dev
  fonts-jetbrains-mono python3-fonttools
  gstreamer1.0-plugins-base
  desktop-file-utils appstream
  xvfb xdotool dbus dbus-bin at-spi2-core python3-pyatspi gir1.2-gtk-3.0
  orca
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
else
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
