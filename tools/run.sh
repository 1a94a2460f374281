#!/usr/bin/env bash
# Builds and starts Tavrel.exe under Wine against the simulated keyboard (the program
# folder bin-sim holds the simulator's hidapi.dll). The 32-bit deliverables are started
# where the kernel runs 32-bit code; elsewhere (or with TEST_ARCH=x86_64) the 64-bit build
# of the same sources.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
# Install first (as root), then decide which build to start (tools/choose-build.sh, the
# same choice as the tests').
if [ "$(id -u)" = 0 ]; then bash "$repo/tools/setup-packages.sh"; fi
source "$repo/tools/choose-build.sh"
choose_build || exit 1
# Each build folder is configured as tools/test.sh configures it (the 64-bit build's tests
# check the 32-bit program folder), so either command after the other rebuilds nothing.
settings=()
if [ $full = i686 ]; then
  echo "Starting the 32-bit build: $full_why" >&2
  build=${BUILD_DIR:-$repo/build}
else
  echo "Starting the 64-bit build: $full_why" >&2
  build=${BUILD_DIR_X64:-$repo/build-x64}
  settings=(-DDELIVERABLES_DIR="${BUILD_DIR:-$repo/build}/bin")
fi
bash "$repo/tools/build.sh" "$build" "$full" "${settings[@]}"
source "$repo/tools/wine-env.sh"
if [ -n "${DISPLAY:-}" ]; then
  export WINE_ENV_DESKTOP=1
  wine_env_vars "$build"
  saved_display=$DISPLAY
  wine_env_start "$build"
  export DISPLAY=$saved_display
else
  wine_env_start "$build"
  echo "No display: running on the virtual screen $DISPLAY" >&2
fi
cd "$build/bin-sim"
exec "$WINE" ./Tavrel.exe "$@"
