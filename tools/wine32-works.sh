#!/usr/bin/env bash
# Tells whether this machine runs 32-bit Wine, and why not when it does not.
#   exit 0: 32-bit Wine runs;
#   exit 1: Wine is installed but its 32-bit loader does not start (the kernel runs no
#           32-bit code: dmesg says "32-bit emulation disabled");
#   exit 2: Wine is not installed yet, so nothing can be told (install first).
# With -v the reason is printed on stdout as one line.
# WINE32_WORKS_ANSWER=0|1|2 makes the check give that answer without looking, so the
# scripts' other paths can be tried on any machine (the reason line says it was told).
verbose=0
[ "${1:-}" = -v ] && verbose=1
say() { [ $verbose = 1 ] && echo "$1"; return 0; }
reasons=("32-bit Wine runs on this kernel"
         "this kernel runs no 32-bit code (32-bit Wine does not start)"
         "32-bit Wine is not installed yet")
case ${WINE32_WORKS_ANSWER:-} in
  "") ;;
  0|1|2)
    say "${reasons[$WINE32_WORKS_ANSWER]}, as WINE32_WORKS_ANSWER=$WINE32_WORKS_ANSWER tells"
    exit "$WINE32_WORKS_ANSWER" ;;
  *) echo "WINE32_WORKS_ANSWER must be 0, 1 or 2" >&2; exit 3 ;;
esac
if [ ! -x /usr/lib/wine/wine ]; then
  say "${reasons[2]}"
  exit 2
fi
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  say "${reasons[0]}"
  exit 0
fi
say "${reasons[1]}"
exit 1
