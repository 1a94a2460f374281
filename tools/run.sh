#!/usr/bin/env bash
# Builds and starts Tavrel.exe under Wine against the simulated keyboard (the program
# folder bin-sim holds the simulator's hidapi.dll). The 32-bit deliverables are started
# where the kernel runs 32-bit code; elsewhere the 64-bit build of the same sources.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
# Install first (as root), then decide which build to start.
if [ "$(id -u)" = 0 ]; then bash "$repo/tools/setup-packages.sh"; fi
if bash "$repo/tools/wine32-works.sh"; then
  build=${BUILD_DIR:-$repo/build}
  bash "$repo/tools/build.sh" "$build" i686
else
  echo "This kernel runs no 32-bit code: starting the 64-bit build." >&2
  build=${BUILD_DIR_X64:-$repo/build-x64}
  bash "$repo/tools/build.sh" "$build" x86_64
fi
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
