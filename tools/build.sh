#!/usr/bin/env bash
# Installs what is missing, cross-builds the dependencies (cached) and builds everything.
#   build.sh [BUILD_DIR] [i686|x86_64] [extra cmake arguments...]
# i686 (the default) makes the 32-bit deliverables.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
arch=${2:-i686}
shift $(( $# > 2 ? 2 : $# ))
if [ "$(id -u)" = 0 ]; then
  bash "$repo/tools/setup-packages.sh"
fi
deps=$(bash "$repo/tools/setup-deps.sh" "${TAVREL_DEPS_CACHE:-$repo/.cache/deps}" "$arch")
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw.cmake" \
    -DMINGW_ARCH="$arch" -DDEPS_PREFIX="$deps" "$@" >/dev/null
else
  cmake "$build" -DDEPS_PREFIX="$deps" "$@" >/dev/null
fi
cmake --build "$build"
