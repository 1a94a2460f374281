#!/usr/bin/env bash
# Checks tools/unity-clashes.py on small sources: sources whose file-local names, calls,
# using-directives or macros would meet in one translation unit never share a unity
# batch, sources without such a clash do, and a batch holds at most the size given.
set -uo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
write() { printf '%s\n' "$2" >"$1.cpp"; printf 't\t%s\n' "$scratch/$1.cpp" >>list.txt; }
: >list.txt
write helper_a 'namespace {
int Scale(int v) { return v * 2; }
}  // namespace
int A(int v) { return Scale(v); }'
# The same file-local name with other parameters: a silent overload in one batch.
write helper_b 'namespace { long Scale(long v) { return v * 3; } }
int B() { return static_cast<int>(Scale(2L)); }'
# A static function of the same name.
write helper_c 'static double Scale(double v) { return v; }
double C() { return Scale(1.0); }'
# Calls a function of that name from a namespace it uses: A's Scale would win.
write uses_other 'namespace tools { int Scale(long v); }
using namespace tools;
int D() { return Scale(4); }'
# A constant and a type kept to the file.
write constant_a 'constexpr int kLimit = 4;
namespace { struct Entry { int v; }; }
int E() { return Entry{kLimit}.v; }'
write constant_b 'namespace { constexpr int kLimit = 5; }
int F() { return kLimit; }'
write macro '#define TWICE(x) ((x) * 2)
int G() { return TWICE(2); }'
write plain_1 'int H1(int v) { return v + 1; }'
write plain_2 'template <class T> int H2(const T& s, const T* p) { return s.Scale(2) + p->Scale(3); }'
write plain_3 'namespace named { int H3() { return 3; } }'
python3 "$tools/unity-clashes.py" list.txt groups.txt 8 || { echo "unity-clashes.py failed"; exit 1; }
group() { sed -n "s|^$scratch/$1.cpp\t||p" groups.txt; }
fail=0
apart() {
  local a b
  a=$(group "$1") b=$(group "$2")
  if [ -n "$a" ] && [ "$a" = "$b" ]; then echo "$1 and $2 share batch $a"; fail=1; fi
}
together() {
  if [ -z "$(group "$1")" ] || [ "$(group "$1")" != "$(group "$2")" ]; then
    echo "$1 and $2 were not batched together:"; cat groups.txt; fail=1
  fi
}
apart helper_a helper_b
apart helper_a helper_c
apart helper_b helper_c
apart helper_a uses_other
apart helper_b uses_other
apart constant_a constant_b
[ -z "$(group macro)" ] || { echo "the source defining a macro joined batch $(group macro)"; fail=1; }
together helper_a constant_a
together helper_b constant_b
# A member of the same name called on an object is no clash.
together helper_a plain_2
together plain_1 plain_3
python3 "$tools/unity-clashes.py" list.txt small.txt 3 || { echo "unity-clashes.py failed"; exit 1; }
for batch in $(cut -f2 small.txt | sort | uniq -c | awk '$1 > 3 {print $2}'); do
  echo "batch $batch holds more than 3 sources"; fail=1
done
# The build's second look: unchanged sources pass, a new clash fails once and is written.
python3 "$tools/unity-clashes.py" --check list.txt groups.txt 8 || { echo "--check failed on unchanged sources"; fail=1; }
printf 'namespace { int Scale(int v) { return v; } }\n' >>plain_1.cpp
if python3 "$tools/unity-clashes.py" --check list.txt groups.txt 8 2>/dev/null; then
  echo "--check passed a new clash"; fail=1
fi
apart plain_1 helper_a
[ $fail = 0 ] && echo "sources that would meet each other's file-local names never share a batch"
exit $fail
