#!/usr/bin/env bash
# Checks the choice of the build that runs the whole suite (tools/choose-build.sh) for
# every answer of the 32-bit Wine check, told through WINE32_WORKS_ANSWER, with and
# without TEST_ARCH: the build chosen, the reason given and the test run's first line.
set -uo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
source "$tools/choose-build.sh"
refusal=$(mktemp)
trap 'rm -f "$refusal"' EXIT
fail=0
# answer | TEST_ARCH | build chosen (or "refused") | text the reason or the refusal holds
cases=(
  "0||i686|32-bit Wine runs on this kernel"
  "1||x86_64|this kernel runs no 32-bit code"
  "2||refused|Wine is not installed"
  "0|x86_64|x86_64|TEST_ARCH=x86_64 asks for it"
  "1|x86_64|x86_64|TEST_ARCH=x86_64 asks for it"
  "0|i686|i686|TEST_ARCH=i686 asks for it"
  "1|i686|refused|this kernel runs no 32-bit code"
  "0|arm|refused|TEST_ARCH must be i686 or x86_64"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r answer arch expected said <<<"$entry"
  full="" full_why=""
  if WINE32_WORKS_ANSWER=$answer TEST_ARCH=$arch choose_build 2>"$refusal"; then
    chosen=$full told=$full_why
  else
    chosen=refused told=$(cat "$refusal")
  fi
  if [ "$chosen" != "$expected" ] || [[ "$told" != *"$said"* ]]; then
    echo "answer $answer, TEST_ARCH '$arch': chose $chosen ($told), expected $expected ($said)"
    fail=1
    continue
  fi
  [ "$chosen" = refused ] && continue
  # The run's first line names the build of the whole suite and the reason.
  first=$(suite_plan build build-x64 | head -n 1)
  bits=$([ "$expected" = i686 ] && echo 32 || echo 64)
  folder=$([ "$expected" = i686 ] && echo build || echo build-x64)
  if [ "$first" != "== Whole suite on the $bits-bit build ($folder): $full_why ==" ]; then
    echo "answer $answer, TEST_ARCH '$arch': the run begins with: $first"
    fail=1
  fi
done
[ $fail = 0 ] && echo "every answer chooses the expected build"
exit $fail
