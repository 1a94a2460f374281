#!/usr/bin/env bash
# Checks that the program's layers get the include paths they may use: with a layer's
# own include folders (PATHS/<layer>.txt, one folder a line, as the build gives them) a
# source that includes a header of a layer above, or another layer's private header, or
# (in storage) a header of the UI library, does not compile, while its own headers, the
# public headers below it and the shared common/ headers do.
#   check-layer-include-paths.sh PATHS COMPILER
set -uo pipefail
paths=$1
compiler=$2
source_file=$(mktemp --suffix=.cpp)
trap 'rm -f "$source_file"' EXIT
fail=0
# layer | header the layer's source includes | "builds" or "refused"
cases=(
  "storage|LanguageText.h|refused"
  "storage|MButton.h|refused"
  "storage|Manager.h|refused"
  "platform|SettingsQuery.h|refused"
  "platform|DeviceSession.h|refused"
  "device|KeyboardDlg.h|refused"
  "device|TrayIcon.h|refused"
  "device|SettingsSchema.h|refused"
  "shell|SettingsPage.h|refused"
  "shell|HidFlasher.h|refused"
  "pages|WaitDlg.h|refused"
  "storage|SettingsQuery.h|builds"
  "storage|CString.h|builds"
  "storage|ScopedLock.h|builds"
  "storage|AdvancedKeyType.h|builds"
  "platform|Manager.h|builds"
  "platform|SettingsDatabase.h|builds"
  "device|HidFlasher.h|builds"
  "device|LanguageText.h|builds"
  "shell|DeviceSession.h|builds"
  "pages|KeyboardDlg.h|builds"
  "pages|SettingsPage.h|builds"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r layer header expected <<<"$entry"
  if [ ! -f "$paths/$layer.txt" ]; then
    echo "no include paths for layer $layer in $paths"
    fail=1
    continue
  fi
  flags=()
  while IFS= read -r folder; do
    [ -n "$folder" ] && flags+=("-I$folder")
  done <"$paths/$layer.txt"
  printf '#include "%s"\n' "$header" >"$source_file"
  if output=$("$compiler" -std=c++20 -DUNICODE -D_UNICODE -E -o /dev/null "${flags[@]}" "$source_file" 2>&1); then
    got=builds
  else
    got=refused
  fi
  if [ "$got" != "$expected" ]; then
    echo "layer $layer including $header: $got, expected $expected"
    [ "$got" = refused ] && echo "$output" | head -n 5
    fail=1
  elif [ "$got" = refused ] && [[ "$output" != *"$header: No such file"* ]]; then
    echo "layer $layer including $header: refused for another reason:"
    echo "$output" | head -n 5
    fail=1
  fi
done
exit $fail
