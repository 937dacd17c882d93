#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the programs need.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev
  libsqlite3-dev libpq-dev postgresql
  tcl8.6
  fonts-dejavu-core
  libsodium-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
