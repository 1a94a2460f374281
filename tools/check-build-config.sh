#!/usr/bin/env bash
# Checks that the README's commands share their build folders: a folder configured by one
# command keeps its cache when another configures it next, in either order, even from
# another dependency cache folder (another user, another HOME) or with ccache turned off.
# tools/build.sh runs on a copy of itself beside a small project (its dependency and
# package steps replaced by stand-ins), so the check takes seconds; cmake and ninja are
# the real ones.
set -uo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
repo=$scratch/repo
mkdir -p "$repo/tools" "$repo/cmake"
cp "$tools/build.sh" "$repo/tools/"
cp "$tools/../cmake/mingw.cmake" "$repo/cmake/"
: >"$repo/tools/setup-packages.sh"
# The dependency step: a ready prefix below the cache folder it is given.
cat >"$repo/tools/setup-deps.sh" <<'EOF'
prefix=$1/$2-ready
mkdir -p "$prefix" && touch "$prefix/.complete"
echo "$prefix"
EOF
cat >"$repo/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(SharedBuildCheck NONE)
set(DEPS_PREFIX "" CACHE PATH "dependency prefix")
set(DELIVERABLES_DIR "" CACHE PATH "32-bit program folder")
add_custom_target(built ALL COMMAND "${CMAKE_COMMAND}" -E touch built.stamp)
EOF

# Runs build.sh on FOLDER as COMMAND calls it, with the dependency cache below CACHE
# ("test" and "run" pass the same settings; NO_CCACHE 1 turns ccache off).
build_as() {
  local command=$1 folder=$2 cache=$3 no_ccache=$4
  local settings=(-DDELIVERABLES_DIR="$scratch/build/bin")
  case $command in
    test|run) ;;
    *) echo "unknown command $command"; return 1 ;;
  esac
  XDG_CACHE_HOME=$scratch/$cache TAVREL_NO_CCACHE=$no_ccache CCACHE_DIR=$scratch/ccache \
    bash "$repo/tools/build.sh" "$folder" x86_64 "${settings[@]}" >"$scratch/log" 2>&1 ||
    { echo "build.sh failed as tools/$command.sh calls it:"; cat "$scratch/log"; return 1; }
}

fail=0
# first command | second command | the second's dependency cache folder | its ccache switch
cases=(
  "test|run|cache-a|0"
  "run|test|cache-a|0"
  "test|run|cache-b|0"
  "run|test|cache-b|1"
  "test|test|cache-b|1"
)
index=0
for entry in "${cases[@]}"; do
  IFS='|' read -r first second cache no_ccache <<<"$entry"
  index=$((index + 1))
  folder=$scratch/build-$index
  build_as "$first" "$folder" cache-a 0 || { fail=1; continue; }
  cp "$folder/CMakeCache.txt" "$scratch/cache-before"
  build_as "$second" "$folder" "$cache" "$no_ccache" || { fail=1; continue; }
  if ! diff -u "$scratch/cache-before" "$folder/CMakeCache.txt" >"$scratch/diff"; then
    echo "tools/$second.sh after tools/$first.sh ($cache, no ccache $no_ccache) changed the cache:"
    grep '^[-+][^-+]' "$scratch/diff"
    fail=1
  fi
done
[ $fail = 0 ] && echo "every command after every other keeps the build folder's configuration"
exit $fail
