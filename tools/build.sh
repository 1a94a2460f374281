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
# One configuration per build folder: once configured, a folder keeps its dependency
# prefix and compiler launcher, whoever builds it next (tools/test.sh, tools/run.sh, another
# user or another cache folder), and cmake is run again only for arguments that change
# its cache; ninja itself re-runs cmake when the project's files change. A new dependency
# prefix or launcher in a configured folder would change every compile command and
# rebuild everything. The prefix is made anew only when the one recorded is gone.
cache_file=$build/CMakeCache.txt
cached_value() { [ -f "$cache_file" ] && sed -n "s/^$1:[A-Z]*=//p" "$cache_file" | head -n 1 || true; }
configured=0
[ -f "$build/build.ninja" ] && [ -f "$cache_file" ] && configured=1
settings=()
recorded_deps=$(cached_value DEPS_PREFIX)
if [ $configured = 0 ] || [ ! -f "$recorded_deps/.complete" ]; then
  # Its time is said (on stderr) like the stages of tools/test.sh: long only where the
  # dependency cache is cold.
  TIMEFORMAT="== Dependencies ($arch): %R s, CPU %U s user + %S s sys =="
  deps=$( time bash "$repo/tools/setup-deps.sh" "${TAVREL_DEPS_CACHE:-$cache_root/tavrel/deps}" "$arch")
  settings+=(-DDEPS_PREFIX="$deps")
fi
# TAVREL_UNITY_BUILD=ON compiles in unity batches (cmake/Project.cmake: a cold build
# takes a fraction of the processor time); set either way, it switches a configured
# folder, unset, a folder keeps what it was configured with.
if [ $configured = 0 ] || { [ -n "${TAVREL_UNITY_BUILD:-}" ] && [ "$(cached_value PROJECT_UNITY_BUILD)" != "$TAVREL_UNITY_BUILD" ]; }; then
  settings+=(-DPROJECT_UNITY_BUILD="${TAVREL_UNITY_BUILD:-OFF}")
fi
if [ $configured = 0 ] && command -v ccache >/dev/null 2>&1 && [ "${TAVREL_NO_CCACHE:-0}" != 1 ]; then
  settings+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ "$(cached_value CMAKE_CXX_COMPILER_LAUNCHER)" = ccache ] || [[ " ${settings[*]} " == *" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "* ]]; then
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
  # A folder configured with ccache compiles without it on request, its commands unchanged.
  if [ "${TAVREL_NO_CCACHE:-0}" = 1 ]; then export CCACHE_DISABLE=1; fi
fi
if [ $configured = 0 ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw.cmake" \
    -DMINGW_ARCH="$arch" "${settings[@]}" "$@" >/dev/null
else
  # The caller's own settings (-DNAME=VALUE or -DNAME:TYPE=VALUE) go to cmake only when
  # the cache holds another value.
  for setting in "$@"; do
    if [[ $setting =~ ^-D([A-Za-z0-9_]+)(:[A-Z]+)?=(.*)$ ]] &&
       [ "$(cached_value "${BASH_REMATCH[1]}")" = "${BASH_REMATCH[3]}" ] &&
       grep -q "^${BASH_REMATCH[1]}:" "$cache_file"; then
      continue
    fi
    settings+=("$setting")
  done
  if [ ${#settings[@]} -gt 0 ]; then cmake "$build" "${settings[@]}" >/dev/null; fi
fi
if [ -n "${BUILD_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$build" --target $BUILD_TARGETS
else
  cmake --build "$build"
fi
