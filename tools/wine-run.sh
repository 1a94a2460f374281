#!/usr/bin/env bash
# Runs a Windows program under Wine for the build and for ctest.
#   wine-run.sh BUILD_DIR PROGRAM.exe [ARGS...]
# Keeps a Wine prefix and an Xvfb screen per build folder (created on first use),
# keeps wine's own stderr off the caller's pipe, and fails a run that crashed or called
# a missing DLL export even when wine itself exits 0.
set -u
build=$(cd "$1" && pwd); shift
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
wine_env_start "$build" || { echo "wine-run: could not prepare Wine under $build" >&2; exit 125; }

# Every program run here (the tests, the benchmarks) checks the thread rule: a shared
# value written from a thread that does not own it ends the run (tavrel/device/public/ThreadRule.h).
export TAVREL_THREAD_CHECKS=1

log=$(mktemp "$build/.wine-run.XXXXXX")
out=$(mktemp "$build/.wine-run-out.XXXXXX")
trap 'rm -f "$log" "$out"' EXIT
# A GoogleTest run must reach its summary: a process that vanishes halfway through a
# case, even with exit code 0, is a failure. Its output goes through a file, not a pipe
# (Wine's background processes would hold a pipe open).
gtest_case=0
for arg in "$@"; do
  case $arg in --gtest_filter=*) gtest_case=1 ;; --gtest_list_tests) gtest_case=0; break ;; esac
done
if [ $gtest_case -eq 1 ]; then
  timeout -k 5 "${WINE_RUN_TIMEOUT:-900}" "$WINE" "$@" 2>"$log" </dev/null >"$out"
  rc=$?
  # Wine's own loader (a Linux process) now and then dies of SIGSEGV after the Windows
  # program has finished, under heavy parallel load. A crash of the program itself is
  # reported by Wine as an unhandled exception or page fault (checked below); a case
  # whose run ended that way is run once more.
  if [ $rc -eq 139 ] && grep -qE '^\[  PASSED  \]' "$out" &&
     ! grep -qE 'Unhandled exception|Unhandled page fault|starting debugger' "$log"; then
    echo "wine-run: Wine itself crashed after the test program ended; running the case again" >&2
    timeout -k 5 "${WINE_RUN_TIMEOUT:-900}" "$WINE" "$@" 2>"$log" </dev/null >"$out"
    rc=$?
  fi
  # Under heavy parallel load Wine now and then fails to start a program at all: it exits
  # with an error before the program prints its first line. Such a case is run once more
  # (a program that fails before its first line every time still fails).
  if [ $rc -ne 0 ] && [ $rc -ne 124 ] && [ $rc -ne 137 ] && [ ! -s "$out" ]; then
    echo "wine-run: the test program never started (exit code $rc); running the case again" >&2
    timeout -k 5 "${WINE_RUN_TIMEOUT:-900}" "$WINE" "$@" 2>"$log" </dev/null >"$out"
    rc=$?
  fi
  cat "$out"
  if [ $rc -eq 0 ] && ! grep -qE '^\[  (PASSED|FAILED)  \]' "$out"; then
    echo "wine-run: the test program ended before its summary" >&2
    rc=71
  fi
else
  timeout -k 5 "${WINE_RUN_TIMEOUT:-900}" "$WINE" "$@" 2>"$log" </dev/null
  rc=$?
fi
if grep -qE 'Unimplemented function|Unhandled exception|Unhandled page fault|starting debugger|wine: could not load|err:module:import_dll' "$log"; then
  echo "wine-run: the program crashed or called something missing:" >&2
  grep -E 'Unimplemented function|Unhandled|page fault|starting debugger|could not load|import_dll' "$log" | head -n 20 >&2
  [ $rc -eq 0 ] && rc=70
fi
if [ $rc -ne 0 ]; then
  # The program's own error output (wine's lines filtered) helps to read a failure.
  grep -vE '^(fixme|err|warn|trace):' "$log" | tail -n 40 >&2
fi
[ $rc -eq 124 ] && echo "wine-run: timed out" >&2
exit $rc
