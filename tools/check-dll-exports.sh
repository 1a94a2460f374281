#!/usr/bin/env bash
# Fails when DLL lacks an export that PROGRAM imports from the DLL named IMPORT_NAME.
#   check-dll-exports.sh PROGRAM.exe IMPORT_NAME DLL
set -euo pipefail
program=$1 import_name=$2 dll=$3
objdump=objdump
imports=$($objdump -p "$program" | awk -v dll="$import_name" '
  /DLL Name:/ { current = tolower($3); next }
  /^[[:space:]]*$/ { current = "" }
  current == tolower(dll) && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ && NF >= 3 { print $3 }')
exports=$($objdump -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && /\]/ { print $NF }')
missing=0
for name in $imports; do
  if ! grep -qx "$name" <<<"$exports"; then
    echo "$dll lacks $name, which $(basename "$program") imports from $import_name" >&2
    missing=1
  fi
done
exit $missing
