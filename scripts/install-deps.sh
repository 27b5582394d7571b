#!/usr/bin/env bash
# Installs every Debian 12 package the till, its tests and its benchmarks need. Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake pkg-config ninja-build clang libclang-rt-14-dev clang-format clang-tidy
  libgtkmm-3.0-dev libsoup-3.0-dev glib-networking nlohmann-json3-dev libsqlite3-dev
  libsecret-1-dev libsodium-dev librlottie-dev libpoppler-glib-dev libcairo2-dev libpango1.0-dev
  libfontconfig-dev libcanberra-gtk3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils libxtst-dev dbus dbus-x11 gnome-keyring libsecret-tools
  desktop-file-utils appstream imagemagick fonts-dejavu-core poppler-utils
  at-spi2-core
  libatspi2.0-dev
  libatk-bridge2.0-dev
  e2fsprogs
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
