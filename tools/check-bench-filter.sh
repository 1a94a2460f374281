#!/usr/bin/env bash
# Checks which disabled cases tools/bench.sh runs for a filter (tools/bench-cases.awk):
# GoogleTest's filter syntax, several patterns split by ':' and cases left out after '-',
# on a listing as a test program gives it (parameterized cases included).
set -uo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
listing='PaintTest.
  Paints
  DISABLED_PaintBenchmarkFullRepaint
TavrelClickBenchmark.
  DISABLED_ClickToCompleteOfEveryTransition
LayoutRefillBenchmark.
  DISABLED_RefillOfLayoutsOfGrowingSize
ProgramFolders/TavrelProgramTest.  # TypeParam
  DISABLED_CloseClickToWindowGoneAndProcessEnded/real  # GetParam() = L"bin"
  DISABLED_CloseClickToWindowGoneAndProcessEnded/sim  # GetParam() = L"bin-sim"
  Starts/sim  # GetParam() = L"bin-sim"'
click=TavrelClickBenchmark.DISABLED_ClickToCompleteOfEveryTransition
refill=LayoutRefillBenchmark.DISABLED_RefillOfLayoutsOfGrowingSize
paint=PaintTest.DISABLED_PaintBenchmarkFullRepaint
real=ProgramFolders/TavrelProgramTest.DISABLED_CloseClickToWindowGoneAndProcessEnded/real
sim=ProgramFolders/TavrelProgramTest.DISABLED_CloseClickToWindowGoneAndProcessEnded/sim
fail=0
# filter | the cases chosen, split by ':'
cases=(
  "*|$paint:$click:$refill:$real:$sim"
  "|$paint:$click:$refill:$real:$sim"
  "*Paint*|$paint"
  "*Click*|$click:$real:$sim"
  "*ClickToComplete*:*Refill*|$click:$refill"
  "*Close*:*Refill*:*ClickToComplete*|$click:$refill:$real:$sim"
  "*Close*-*/real|$sim"
  "-*Paint*:*Close*|$click:$refill"
  "*Refill?fLayouts*|$refill"
  "*.Paints|"
  "*Nothing*|"
)
for entry in "${cases[@]}"; do
  filter=${entry%%|*} expected=${entry#*|}
  chosen=$(printf '%s\n' "$listing" | awk -v filter="$filter" -f "$tools/bench-cases.awk" | paste -sd:)
  if [ "$chosen" != "$expected" ]; then
    echo "filter '$filter': chose '$chosen', expected '$expected'"
    fail=1
  fi
done
exit $fail
