#!/usr/bin/env bash
# Installs the Debian packages the game needs (only the missing ones) and configures a build.
# Usage: scripts/setup.sh PRESET      (install, configure and build the preset)
#        scripts/setup.sh --packages-only
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  git g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev
  libfontconfig-dev fonts-noto-cjk
  nlohmann-json3-dev libfmt-dev zlib1g-dev libssl-dev libcurl4-openssl-dev
  libsqlite3-dev libcpp-httplib-dev jq
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 clang-format-14 libclang-rt-14-dev ccache
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" = "--packages-only" ]; then
  exit 0
fi

preset=${1:-release}
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset"
fi
# SEAL_JOBS caps the parallel compiles; ninja also holds back new ones while the machine is
# loaded beyond its cores, so several builds side by side do not exhaust memory.
jobs=${SEAL_JOBS:-$(nproc)}
cmake --build --preset "$preset" -j "$jobs" -- -l "$(nproc)"
