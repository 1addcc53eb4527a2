#!/usr/bin/env bash
# Installs every package needed to build, run and test both programs on Debian 12, and any
# further packages named as arguments. Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config mold libfontconfig-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libhidapi-dev libcurl4-openssl-dev libssl-dev openssl
  libfreeimage-dev libxlsxwriter-dev libxtst-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool unzip dbus-daemon openbox xfwm4 metacity icewm mutter kwin-x11 breeze dbus
  fonts-dejavu-core fonts-liberation2 fonts-wine fonts-lato
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
