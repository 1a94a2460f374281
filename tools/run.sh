#!/usr/bin/env bash
# Builds everything and starts Tavrel.exe under Wine against the simulated keyboard
# (the program folder bin-sim holds the simulator's hidapi.dll).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build}
bash "$repo/tools/build.sh" "$build"
source "$repo/tools/wine-env.sh"
if [ -n "${DISPLAY:-}" ]; then
  wine_env_vars "$build"
  saved_display=$DISPLAY
  wine_env_start "$build"
  export DISPLAY=$saved_display
else
  wine_env_start "$build"
  echo "No display: running on the virtual screen $DISPLAY" >&2
fi
cd "$build/bin-sim"
exec wine ./Tavrel.exe "$@"
