#!/usr/bin/env bash
# Installs the packages the build and the tests need (only those missing) and
# configures and builds the tree. Sourced by ./run and ./test.
set -euo pipefail

VEXMOR_PACKAGES=(
  cmake ninja-build g++ clang clang-format lld pkg-config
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

# Stage timing: ./test runs each stage through vexmor_stage and prints the list at its end.
VEXMOR_STAGES=()
vexmor_stage() {
  local name="$1" start status=0
  shift
  start=$SECONDS
  "$@" || status=$?
  VEXMOR_STAGES+=("$(printf '%5ds  %s' $((SECONDS - start)) "$name")")
  return $status
}
vexmor_print_stages() {
  [ ${#VEXMOR_STAGES[@]} -eq 0 ] && return 0
  echo "Stage times:"
  printf '  %s\n' "${VEXMOR_STAGES[@]}"
}

# Every C and C++ source of the tree is formatted as .clang-format says.
vexmor_check_format() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  (cd "$root" && git ls-files -z '*.cpp' '*.hpp' '*.h' '*.c' |
    xargs -0 -n 50 -P "$(nproc)" clang-format --dry-run -Werror)
}

# A compiler cache is used where a developer installed one; CI builds from nothing.
vexmor_launcher_flags() {
  if command -v ccache >/dev/null 2>&1; then
    echo "-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  fi
}

# Release by default: CI and players need no debug information, which would double the
# build's time and disk. VEXMOR_BUILD_TYPE=RelWithDebInfo (or Debug) for a debugger.
vexmor_build() {
  local root build_type
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  build_type="${VEXMOR_BUILD_TYPE:-Release}"
  # shellcheck disable=SC2046
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    ${VEXMOR_WERROR:+-DVEXMOR_WERROR="$VEXMOR_WERROR"} $(vexmor_launcher_flags) >/dev/null
  cmake --build "$root/build" -j "$(nproc)"
}

# The same tree built with clang into build-clang, so code that only one compiler takes is
# caught where it is written. It only has to compile and pass the unit tests: it builds
# just those, at the cheapest optimisation that still runs them at speed, without the
# benchmarks.
vexmor_build_clang() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  # shellcheck disable=SC2046
  cmake -S "$root" -B "$root/build-clang" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVEXMOR_BUILD_BENCH=OFF \
    ${VEXMOR_WERROR:+-DVEXMOR_WERROR="$VEXMOR_WERROR"} \
    $(vexmor_launcher_flags) >/dev/null
  cmake --build "$root/build-clang" -j "$(nproc)" --target unit_tests
}
