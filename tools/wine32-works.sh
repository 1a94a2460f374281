#!/usr/bin/env bash
# Exit 0 when this machine's kernel runs 32-bit programs (and so 32-bit Wine).
[ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
