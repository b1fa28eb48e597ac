#!/usr/bin/env bash
# Installs what the build needs and is missing: Debian packages, then the npm font packages.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-image-formats-plugins qt6-qpa-plugins libgl-dev
  qcoro-qt6-dev nlohmann-json3-dev qtkeychain-qt6-dev libqrencode-dev
  libgtest-dev libgmock-dev clang-format lld
  fonts-noto-core fonts-noto-color-emoji fonts-material-design-icons-iconfont fonts-droid-fallback
  xvfb xauth poppler-utils zbar-tools
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 libxml2-utils
  unzip python3-docx
  dbus gnome-keyring
)
# node and npm may come from elsewhere than Debian; only install them when absent.
command -v npm > /dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -d third_party/node_modules/@fontsource/hind-siliguri ] ||
   [ ! -d third_party/node_modules/@fontsource/material-icons-outlined ] ||
   [ ! -d third_party/node_modules/@fontsource/cinzel ] ||
   [ ! -d third_party/node_modules/@fontsource/playfair-display ]; then
  (cd third_party && npm ci --no-audit --no-fund --silent)
fi
