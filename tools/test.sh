#!/usr/bin/env bash
# Builds everything and runs every test under Wine and Xvfb; ends with ctest's summary.
# The 32-bit deliverables are always built (build/). Where the kernel runs no 32-bit
# code, so no 32-bit Wine, the tests run on the same sources built for 64-bit Windows
# (build-x64/); the checks of the 32-bit binaries run there too.
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build}
bash "$repo/tools/build.sh" "$build" i686 || exit 1
if bash "$repo/tools/wine32-works.sh"; then
  test_build=$build
else
  echo "This kernel runs no 32-bit code: the tests run on the 64-bit build." >&2
  test_build=${TEST_BUILD_DIR:-$repo/build-x64}
  bash "$repo/tools/build.sh" "$test_build" x86_64 -DDELIVERABLES_DIR="$build/bin" || exit 1
fi
source "$repo/tools/wine-env.sh"
wine_env_start "$test_build" || { echo "could not prepare Wine" >&2; exit 1; }
# ctest's output goes through a file (Wine's background processes would hold a pipe open);
# its summary line is repeated last, after the list of disabled tests.
log="$test_build/ctest-output.log"
ctest --test-dir "$test_build" --output-on-failure -j "${TEST_JOBS:-$(nproc)}" --timeout 600 "$@" >"$log" 2>&1
rc=$?
cat "$log"
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
wine_env_stop "$test_build"
exit $rc
