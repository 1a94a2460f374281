#!/usr/bin/env bash
# Checks tools/check-layers.py on a small tree of two layers (low below high), a top
# folder and a library that only high and above may use: for each case one file of the
# tree includes one header, and the check must refuse it (naming why) or let it pass.
set -uo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail=0
# file of the tree | the header it includes | expected: "passes" or the text the refusal holds
cases=(
  "low/private/LowImpl.h|HighApi.h|includes \"HighApi.h\", a header of layer high, above layer low"
  "low/public/LowApi.h|HighApi.h|a header of layer high, above layer low"
  "low/public/LowApi.h|LowImpl.h|public header includes the private header \"LowImpl.h\""
  "low/Low.cpp|../../high/public/HighApi.h|by a path"
  "high/High.cpp|../private/HighImpl.h|by a path"
  "high/High.cpp|LowImpl.h|the private header of layer low"
  "high/private/HighImpl.h|LowImpl.h|the private header of layer low"
  "app/Main.cpp|HighImpl.h|the private header of layer high"
  "low/Stray.h|LowApi.h|header outside the public/ and private/ folders of layer low"
  "low/public/LowApi.h|LibApi.h|layer low includes \"LibApi.h\", a header of the library lib, which only layer high"
  "low/Low.cpp|LibApi.h|a header of the library lib"
  "low/private/LowImpl.h|LibImpl.h|a header of the library lib"
  "high/High.cpp|LibApi.h|passes"
  "high/public/HighApi.h|LibApi.h|passes"
  "app/Main.cpp|LibApi.h|passes"
  "high/private/HighImpl.h|LowApi.h|passes"
  "high/public/HighApi.h|LowApi.h|passes"
  "low/Low.cpp|LowImpl.h|passes"
  "low/private/LowImpl.h|LowApi.h|passes"
  "app/Main.cpp|HighApi.h|passes"
  "low/public/LowApi.h|windows.h|passes"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file header expected <<<"$entry"
  rm -rf "${tree:?}"/*
  mkdir -p "$tree"/{low,high}/{public,private} "$tree/app" "$tree/lib/include" "$tree/lib/core"
  for name in low/public/LowApi.h low/private/LowImpl.h high/public/HighApi.h high/private/HighImpl.h \
      lib/include/LibApi.h lib/core/LibImpl.h; do
    printf '#pragma once\n' >"$tree/$name"
  done
  printf '#include "LowApi.h"\n' >"$tree/low/Low.cpp"
  printf '#include "HighApi.h"\n' >"$tree/high/High.cpp"
  printf 'int main() { return 0; }\n' >"$tree/app/Main.cpp"
  printf '#include "%s"\n' "$header" >>"$tree/$file"
  said=$(python3 "$tools/check-layers.py" "$tree" low high --library "$tree/lib" high --top app)
  answer=$?
  if [ "$expected" = passes ]; then
    if [ $answer -ne 0 ]; then
      echo "$file including $header: refused ($said), expected to pass"
      fail=1
    fi
  elif [ $answer -ne 1 ] || [[ "$said" != *"$expected"* ]] || [[ "$said" != *"$file:"* ]]; then
    echo "$file including $header: answered $answer ($said), expected a refusal at $file saying: $expected"
    fail=1
  fi
done
exit $fail
