#!/usr/bin/env bash
# Tells whether this machine runs 32-bit Wine, and why not when it does not.
#   exit 0: 32-bit Wine runs;
#   exit 1: Wine is installed but its 32-bit loader does not start (the kernel runs no
#           32-bit code: dmesg says "32-bit emulation disabled");
#   exit 2: Wine is not installed yet, so nothing can be told (install first).
# With -v the reason is printed on stdout as one line.
verbose=0
[ "${1:-}" = -v ] && verbose=1
say() { [ $verbose = 1 ] && echo "$1"; return 0; }
if [ ! -x /usr/lib/wine/wine ]; then
  say "32-bit Wine is not installed yet"
  exit 2
fi
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  say "32-bit Wine runs on this kernel"
  exit 0
fi
say "this kernel runs no 32-bit code (32-bit Wine does not start)"
exit 1
