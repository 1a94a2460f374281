# Which build runs the whole suite, and why; sourced by test.sh, run.sh and bench.sh, so
# the program started, the suite run and the benchmarks measured are of the same build.
#   choose_build   sets full (i686 or x86_64), wine32 (1 where 32-bit Wine runs) and
#                  full_why (one line saying why that build); answers 1, after saying
#                  why on stderr, when no build can run.
#   suite_plan BUILD32 BUILD64   prints the test run's first lines: which build runs the
#                  whole suite and why, and what the other build does.
# The 32-bit build (the deliverables) runs where the kernel runs 32-bit code, else the
# 64-bit build of the same sources; TEST_ARCH=i686 or x86_64 asks for one.
# Call it after the packages are installed (tools/setup-packages.sh, as root): before
# Wine is installed nothing can tell whether this kernel runs 32-bit code.
choose_build() {
  local tools reason answer
  tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  reason=$(bash "$tools/wine32-works.sh" -v)
  answer=$?
  case $answer in
    0) wine32=1 ;;
    1) wine32=0 ;;
    2)
      if [ "$(id -u)" = 0 ]; then echo "Wine is not installed: tools/setup-packages.sh installs it" >&2
      else echo "Wine is not installed and cannot be installed as $(id -un): run as root once" >&2; fi
      return 1 ;;
    *) return 1 ;;
  esac
  case ${TEST_ARCH:-} in
    "")
      if [ $wine32 = 1 ]; then full=i686; else full=x86_64; fi
      full_why=$reason ;;
    x86_64)
      full=x86_64
      full_why="TEST_ARCH=x86_64 asks for it" ;;
    i686)
      if [ $wine32 = 0 ]; then echo "TEST_ARCH=i686: $reason" >&2; return 1; fi
      full=i686
      full_why="TEST_ARCH=i686 asks for it" ;;
    *) echo "TEST_ARCH must be i686 or x86_64" >&2; return 1 ;;
  esac
  return 0
}

suite_plan() {
  local build32=$1 build64=$2
  if [ "$full" = i686 ]; then
    echo "== Whole suite on the 32-bit build ($build32): $full_why =="
    echo "== Before it, the 64-bit set (label pointer_size) on the 64-bit build ($build64) =="
  else
    echo "== Whole suite on the 64-bit build ($build64): $full_why =="
    echo "== The 32-bit build ($build32) is built, not run: the suite checks its program folders =="
  fi
}
