#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, and any extra packages named
# on the command line, skipping what is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev
  libsqlcipher-dev sqlcipher libssl-dev
  libgl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  xvfb xauth fonts-noto-cjk python3
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
