#!/usr/bin/env bash
# Runs the benchmarks and prints their figures, one line each: "name: value unit".
# A benchmark is any disabled GoogleTest case (DISABLED_ in its name) of any test
# program of the build; it reports its figures as properties of its case (see
# tests/support/BenchmarkFigure.h). Needs a build made by tools/test.sh first.
#   bench.sh [FILTER]   FILTER narrows the cases (a GoogleTest filter, e.g. '*Paint*' or
#                       '*Click*:*Refill*-*Start*')
set -uo pipefail
set -f  # the filters are not file patterns
repo=$(cd "$(dirname "$0")/.." && pwd)
# The build whose suite tools/test.sh runs whole (the same choice, TEST_ARCH included).
source "$repo/tools/choose-build.sh"
choose_build || exit 1
if [ $full = i686 ]; then build=${BUILD_DIR:-$repo/build}; else build=${BUILD_DIR_X64:-$repo/build-x64}; fi
echo "== Benchmarks of the $([ $full = i686 ] && echo 32 || echo 64)-bit build ($build): $full_why =="
cd "$build/tests" || { echo "no test build under $build: run tools/test.sh first" >&2; exit 1; }
filter=${1:-*}
# All the benchmarks of one program run in one Wine run: the program benchmarks start the
# program again and again (a keyboard answering in 300 ms takes minutes to connect), far
# beyond the test run's limit of one case.
export WINE_RUN_TIMEOUT=${WINE_RUN_TIMEOUT:-10800}
report=$(mktemp "$PWD/.bench-XXXXXX")
trap 'rm -f "$report"' EXIT

# Every GoogleTest program of the build: ctest lists each through one such file.
programs=()
set +f
for listing in *"[1]_include.cmake"; do
  [ -e "$listing" ] && programs+=("${listing%\[1\]_include.cmake}.exe")
done
set -f

rc=0
for program in "${programs[@]}"; do
  [ -f "$program" ] || continue
  # The program's disabled cases as Suite.Name, narrowed by the filter.
  cases=$(bash "$repo/tools/wine-run.sh" "$build" "./$program" --gtest_list_tests --gtest_also_run_disabled_tests \
            "--gtest_filter=*DISABLED_*" 2>/dev/null | tr -d '\r' |
          awk -v filter="$filter" -f "$repo/tools/bench-cases.awk" | paste -sd:)
  [ -n "$cases" ] || continue
  # The machine's load beside the figures: wall times of a loaded machine run slower.
  echo "load_average_before_${program%.exe}: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min)"
  rm -f "$report"
  out=$(bash "$repo/tools/wine-run.sh" "$build" "./$program" --gtest_also_run_disabled_tests \
          "--gtest_filter=$cases" "--gtest_output=xml:$(basename "$report")" 2>&1)
  if [ $? -ne 0 ]; then
    rc=1
    echo "$program: a benchmark failed" >&2
    printf '%s\n' "$out" | grep -E '^\[  FAILED  \]|Failure$' >&2
  fi
  [ -f "$report" ] || continue
  python3 - "$report" <<'PY'
import sys
import xml.etree.ElementTree as tree
for figure in tree.parse(sys.argv[1]).iter("property"):
    print(f'{figure.get("name")}: {figure.get("value")}')
PY
  echo "load_average_after_${program%.exe}: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min)"
done
exit $rc
