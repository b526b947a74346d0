#!/usr/bin/env bash
# Installs the packages the build and the tests need (only those missing) and
# configures and builds the tree. Sourced by ./run and ./test.
set -euo pipefail

VEXMOR_PACKAGES=(
  cmake ninja-build g++ clang pkg-config
  qt6-base-dev zlib1g-dev libopenal-dev libvorbis-dev
  libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2
  nlohmann-json3-dev
  xvfb xauth
  xdotool libxcb1-dev
)

vexmor_install_packages() {
  local missing=()
  for p in "${VEXMOR_PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

vexmor_build() {
  local root build_type
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  build_type="${VEXMOR_BUILD_TYPE:-RelWithDebInfo}"
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
  cmake --build "$root/build" -j "$(nproc)"
}

# The same tree built with clang into build-clang, so code that only one compiler takes is
# caught where it is written. Built without debug information: it only has to compile and
# pass the unit tests, and debug information would double the disk it takes.
vexmor_build_clang() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cmake -S "$root" -B "$root/build-clang" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build "$root/build-clang" -j "$(nproc)"
}
