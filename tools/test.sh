#!/usr/bin/env bash
# Builds everything and runs every test under Wine and Xvfb; ends with ctest's summary.
# Both pointer sizes are built in every run: build/ (i686, the deliverables) and
# build-x64/ (x86_64, the same sources), so a fault of either size cannot land.
# The whole suite runs on the 32-bit build where the kernel runs 32-bit code, else on the
# 64-bit build; where both run, the 64-bit build first runs the tests labelled
# "pointer_size" (device link, storage, files, main window, a page). The choice is
# tools/choose-build.sh's, the one tools/run.sh and tools/bench.sh make.
#   TEST_ARCH=x86_64 bash tools/test.sh   runs the whole suite on the 64-bit build.
# Arguments are passed to ctest (for the whole suite).
set -uo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build32=${BUILD_DIR:-$repo/build}
build64=${BUILD_DIR_X64:-$repo/build-x64}

# Each stage ends with a line saying how long it took, wall and CPU (the processes it
# waited for: compilers, test programs and their Wine processes; not the Wine server or
# the screen, which outlive them), so a slow run shows where its time went.
timed() {
  local label=$1; shift
  local TIMEFORMAT="== ${label//%/%%}: %R s, CPU %U s user + %S s sys =="
  time "$@"
}

# Install first (as root), then decide: before Wine is installed nothing can tell whether
# this kernel runs 32-bit code. The run's first lines say which build runs the whole
# suite and why, before anything long starts.
if [ "$(id -u)" = 0 ]; then timed "Packages" bash "$repo/tools/setup-packages.sh" || exit 1; fi
source "$repo/tools/choose-build.sh"
choose_build || exit 1
suite_plan "$build32" "$build64"

# The build that runs the whole suite is built whole; the other pointer size builds the
# program folders and the programs of its test set (every product source, so a compile
# fault of either size fails the run), or everything with SECOND_ARCH_FULL=1.
second_targets=""
[ "${SECOND_ARCH_FULL:-0}" = 1 ] || second_targets=deliverables
if [ $full = i686 ]; then
  timed "32-bit build" bash "$repo/tools/build.sh" "$build32" i686 || exit 1
  [ -n "$second_targets" ] && second_targets=pointer_size_tests
  BUILD_TARGETS=$second_targets timed "64-bit build (${second_targets:-all})" \
    bash "$repo/tools/build.sh" "$build64" x86_64 -DDELIVERABLES_DIR="$build32/bin" || exit 1
else
  # The 64-bit build's tests also check the 32-bit program folder (PE32, imports).
  timed "64-bit build" bash "$repo/tools/build.sh" "$build64" x86_64 -DDELIVERABLES_DIR="$build32/bin" || exit 1
  BUILD_TARGETS=$second_targets timed "32-bit build (${second_targets:-all})" \
    bash "$repo/tools/build.sh" "$build32" i686 || exit 1
fi

source "$repo/tools/wine-env.sh"
# Two cases a core: a case spends most of its time waiting (Wine starting its process,
# the simulated keyboard's answer times, the window's timers), not computing; one case a
# core left the cores half idle (a cold two-core run used 45 % of them).
jobs=${TEST_JOBS:-$(( $(nproc) * 2 ))}

# Runs ctest on one build with its own Wine prefix and screen; the output goes through a
# file (Wine's background processes would hold a pipe open) and is printed afterwards.
#
# The test programs share one screen, one pointer and one Wine desktop: now and then one
# program's window takes the activation or the pointer from another's while a case waits
# for its own. Cases that failed are therefore run once more, alone, when there are only a
# few of them (RERUN_ALONE_LIMIT, 10; 0 runs none again): a case that fails alone too
# fails the run. Cases labelled "race" or "stress" (tests/CMakeLists.txt) are never run
# again: they catch their fault only now and then, so a quiet second run would hide it;
# their failure fails the run. Every case run again is written with its outcome to
# test-output/reruns.txt beside the test programs (empty when none was), and named
# before the summary.
run_ctest() {
  local build=$1; shift
  wine_env_start "$build" || { echo "could not prepare Wine under $build" >&2; return 1; }
  local log="$build/ctest-output.log" rerun="$build/ctest-rerun.log" rc
  local failed_list="$build/Testing/Temporary/LastTestsFailed.log"
  local reruns="$build/tests/test-output/reruns.txt" not_rerun="$build/ctest-not-rerun.log"
  rm -f "$rerun" "$failed_list" "$not_rerun"
  mkdir -p "$(dirname "$reruns")" && : >"$reruns"
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 "$@" >"$log" 2>&1
  rc=$?
  cat "$log"
  if [ $rc -ne 0 ] && [ -s "$failed_list" ]; then
    local racing number name again=()
    racing=$(ctest --test-dir "$build" -N -L '^(race|stress)$' | sed -nE 's/^ *Test +#[0-9]+: (.+)$/\1/p')
    while IFS=: read -r number name; do
      if grep -qxF -- "$name" <<<"$racing"; then echo "$name" >>"$not_rerun"; else again+=("$name"); fi
    done <"$failed_list"
    if [ ${#again[@]} -gt 0 ] && [ ${#again[@]} -le "${RERUN_ALONE_LIMIT:-10}" ]; then
      echo "== ${#again[@]} failed case(s) of $(basename "$build") run again, alone =="
      # Exactly these cases, by name (ctest numbers the cases a filter leaves anew).
      local names
      names=$(printf '%s\n' "${again[@]}" | sed 's/[][\\.*^$+?(){}|]/\\&/g' | paste -sd '|')
      ctest --test-dir "$build" -R "^($names)\$" --output-on-failure -j 1 --timeout 600 >"$rerun" 2>&1
      rc=$?
      cat "$rerun"
      grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$rerun" |
        sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+)[ .]*[*]*([^ ]+( [^ ]+)*)  .*/\1: \2/' >"$reruns"
    fi
    [ -s "$not_rerun" ] && rc=1
  fi
  wine_env_stop "$build"
  return $rc
}

# The run's summary: ctest's own, after the race and stress cases that failed and the
# cases run again alone with their outcome.
summary() {
  local build=$1
  local reruns="$build/tests/test-output/reruns.txt"
  if [ -s "$build/ctest-not-rerun.log" ]; then
    echo "Failed, race or stress cases (never run again):"
    sed 's/^/  /' "$build/ctest-not-rerun.log"
  fi
  if [ -s "$reruns" ]; then
    echo "Failed beside other test programs, then run alone ($reruns):"
    sed 's/^/  /' "$reruns"
    echo "First run: $(grep -E '^[0-9]+% tests passed' "$build/ctest-output.log" | tail -n 1)"
    echo "Run alone: $(grep -E '^[0-9]+% tests passed' "$build/ctest-rerun.log" | tail -n 1)"
  else
    grep -E '^[0-9]+% tests passed' "$build/ctest-output.log" | tail -n 1
  fi
  # A case that needed a second run failed beside the others: the goal is none.
  local again=0
  [ -s "$reruns" ] && again=$(grep -c . "$reruns")
  echo "Cases run again alone: $again"
}

rc=0
if [ $full = i686 ]; then
  echo "== The 64-bit set (label pointer_size) on the 64-bit build =="
  timed "64-bit set" run_ctest "$build64" -L pointer_size || rc=1
  set64=$(summary "$build64")
  echo "== The whole suite on the 32-bit build =="
  timed "Whole suite" run_ctest "$build32" "$@" || rc=1
  echo "64-bit set: ${set64:-no summary}"
  summary "$build32"
else
  echo "== The whole suite on the 64-bit build =="
  timed "Whole suite" run_ctest "$build64" "$@" || rc=1
  summary "$build64"
fi
exit $rc
