#!/usr/bin/env bash
# Installs what is missing, cross-builds the dependencies (cached) and builds everything.
#   build.sh [BUILD_DIR] [i686|x86_64] [extra cmake arguments...]
# BUILD_TARGETS (space-separated) builds only those targets instead of everything.
# i686 (the default) makes the 32-bit deliverables; x86_64 the same sources for 64-bit
# Windows.
# What can be reused outside the clone stays outside it: the dependency cross-builds in
# a per-user cache (TAVREL_DEPS_CACHE, default ~/.cache/tavrel/deps), and compiler output
# in ccache's cache when ccache is installed (shared by every clone of the user).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
arch=${2:-i686}
shift $(( $# > 2 ? 2 : $# ))
if [ "$(id -u)" = 0 ]; then
  bash "$repo/tools/setup-packages.sh"
fi
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}
deps=$(bash "$repo/tools/setup-deps.sh" "${TAVREL_DEPS_CACHE:-$cache_root/tavrel/deps}" "$arch")
launcher=()
if command -v ccache >/dev/null 2>&1 && [ "${TAVREL_NO_CCACHE:-0}" != 1 ]; then
  # Paths below the clone are hashed relative to it and the working folder is left out,
  # so a fresh clone elsewhere hits the objects an earlier clone made.
  export CCACHE_BASEDIR=$repo CCACHE_NOHASHDIR=1
  # A miss is compiled once, its dependencies taken from the compiler's own list
  # (no separate preprocessor run).
  export CCACHE_DEPEND=1
  # Sources include the shared precompiled header with -include; ccache can reuse their
  # objects only when it ignores what it cannot see through that header (macros defined
  # before it, time macros). Headers' ages stay checked: a header changed while a source
  # that includes it compiles must not be recorded against the old object.
  export CCACHE_SLOPPINESS=pch_defines,time_macros
  export CCACHE_DIR=${CCACHE_DIR:-$cache_root/ccache}
  ccache --max-size=8G >/dev/null 2>&1 || true
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw.cmake" \
    -DMINGW_ARCH="$arch" -DDEPS_PREFIX="$deps" "${launcher[@]}" "$@" >/dev/null
else
  cmake "$build" -DDEPS_PREFIX="$deps" "${launcher[@]}" "$@" >/dev/null
fi
if [ -n "${BUILD_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$build" --target $BUILD_TARGETS
else
  cmake --build "$build"
fi
