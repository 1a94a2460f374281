#!/usr/bin/env bash
# Checks the 32-bit program folder: PE32 binaries; Tavrel.exe imports Peltra.dll and
# hidapi.dll; Brenvik.exe is one self-contained file (no Peltra, no compiler runtime, no
# hidapi.dll) that carries hidapi's own code and exports none of it.
set -uo pipefail
bin=${1:?program folder}
fail=0
imports() { objdump -p "$1" | awk '/DLL Name:/ { print tolower($3) }'; }
for f in Tavrel.exe Peltra.dll Brenvik.exe hidapi.dll; do
  if ! objdump -f "$bin/$f" 2>/dev/null | grep -q 'file format pei-i386'; then
    echo "$f is not a 32-bit PE file"; fail=1
  fi
done
tavrel=$(imports "$bin/Tavrel.exe")
for dll in peltra.dll hidapi.dll; do
  grep -qx "$dll" <<<"$tavrel" || { echo "Tavrel.exe does not import $dll"; fail=1; }
done
brenvik=$(imports "$bin/Brenvik.exe")
for dll in peltra.dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll hidapi.dll; do
  grep -qx "$dll" <<<"$brenvik" && { echo "Brenvik.exe imports $dll"; fail=1; }
done
# One of hidapi's own error texts (UTF-16), which only its code carries.
strings -el "$bin/Brenvik.exe" | grep -qF 'hid_read_timeout/GetOverlappedResult' ||
  { echo "Brenvik.exe does not hold hidapi's code"; fail=1; }
objdump -p "$bin/Brenvik.exe" | awk '/^The Export Tables/,/^PE File/' | grep -q '\bhid_' &&
  { echo "Brenvik.exe exports hidapi's functions"; fail=1; }
[ $fail -eq 0 ] && echo "deliverables are 32-bit PE files with the expected imports"
exit $fail
