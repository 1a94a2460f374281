#!/usr/bin/env bash
# Runs the benchmarks (GoogleTest cases kept disabled in the test run) and prints their figures.
# Needs a build made by tools/test.sh first.
set -uo pipefail
set -f  # the filters are not file patterns
repo=$(cd "$(dirname "$0")/.." && pwd)
if bash "$repo/tools/wine32-works.sh"; then build=$repo/build; else build=$repo/build-x64; fi
cd "$build/tests" || { echo "no test build under $build: run tools/test.sh first" >&2; exit 1; }
rc=0
for run in "xml_tests.exe *Benchmark*" "peltra_paint_tests.exe *Benchmark*" "worker_tests.exe *IdleCpu*"; do
  set -- $run
  echo "== $1 $2"
  out=$(bash "$repo/tools/wine-run.sh" "$build" "./$1" --gtest_also_run_disabled_tests "--gtest_filter=$2" 2>&1)
  [ $? -eq 0 ] || rc=1
  printf '%s\n' "$out" | grep -vE '^(\[|Running main|Note: Google Test filter|$)'
done
exit $rc
