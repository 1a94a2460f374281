#!/usr/bin/env bash
# Cross-builds the third-party libraries from Debian's source packages into a cache
# outside version control: SQLite (thread-safe amalgamation), hidapi (as hidapi.dll for
# the program and as a static library for the updater, both with a fix for Wine's
# cfgmgr32), zlib with minizip, and LodePNG.
# The cache folder is keyed by the source versions and by the recipe's own version (raise
# it whenever this script builds something new), so a second run does nothing.
# Usage: setup-deps.sh CACHE_ROOT [i686|x86_64]   (prints the ready prefix folder on stdout)
set -euo pipefail

root=${1:?cache folder}
arch=${2:-i686}
mkdir -p "$root"
cc=$arch-w64-mingw32-gcc-posix
cxx=$arch-w64-mingw32-g++-posix
ar=$arch-w64-mingw32-ar

version_of() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -V | tail -n 1; }
recipe=2
key="$arch-r$recipe-sqlite3-$(version_of sqlite3)_hidapi-$(version_of hidapi)_zlib-$(version_of zlib)_lodepng-$(version_of lodepng)"
key=${key//[^A-Za-z0-9._-]/_}
prefix="$root/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

exec 9>"$root/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

# The prepared sources do not depend on the architecture: Debian's source packages, the
# SQLite amalgamation (generated natively, the slowest step) and the patched hidapi are
# made once and kept beside the per-architecture builds.
src_key="r1-sqlite3-$(version_of sqlite3)_hidapi-$(version_of hidapi)_zlib-$(version_of zlib)_lodepng-$(version_of lodepng)"
src_key=${src_key//[^A-Za-z0-9._-]/_}
src="$root/sources-$src_key"
if [ ! -f "$src/.complete" ]; then
  work="$root/download-$src_key"
  rm -rf "$work" "$src"
  mkdir -p "$work" "$src/sqlite" "$src/hidapi" "$src/zlib/minizip" "$src/lodepng"
  (
    cd "$work"
    apt-get source --download-only sqlite3 hidapi zlib lodepng >&2
    for dsc in *.dsc; do dpkg-source -x --no-check "$dsc" >&2; done

    # SQLite: the amalgamation is generated natively.
    sq=$(find . -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
    mkdir -p sqlite-native
    ( cd sqlite-native && "../$sq/configure" --disable-tcl >&2 && make sqlite3.c >&2 )
    cp sqlite-native/sqlite3.c sqlite-native/sqlite3.h sqlite-native/sqlite3ext.h "$src/sqlite/"

    # hidapi: Wine lacks CM_Get_Device_Interface_PropertyW; resolve it optionally.
    hd=$(find . -maxdepth 1 -type d -name 'hidapi-*' | head -n 1)
    python3 - "$hd/windows/hid.c" <<'PY'
import re, sys
path = sys.argv[1]
src = open(path).read()
old = "RESOLVE(cfgmgr32_lib_handle, CM_Get_Device_Interface_PropertyW);"
if old not in src:
    sys.exit("hidapi: expected resolve line not found")
src = src.replace(old, "CM_Get_Device_Interface_PropertyW = (CM_Get_Device_Interface_PropertyW_)GetProcAddress(cfgmgr32_lib_handle, \"CM_Get_Device_Interface_PropertyW\");")
# Callers treat a failed property read as "no property"; make a missing function read that way.
fn = "static void* hid_internal_get_device_interface_property(const wchar_t* interface_path, const DEVPROPKEY* property_key, DEVPROPTYPE expected_property_type)\n{\n"
if fn not in src:
    sys.exit("hidapi: expected property reader not found")
src = src.replace(fn, fn + "\tif (CM_Get_Device_Interface_PropertyW == NULL)\n\t\treturn NULL;\n", 1)
open(path, "w").write(src)
PY
    cp "$hd/hidapi/hidapi.h" "$hd/windows/"*.h "$hd/windows/"*.c "$src/hidapi/"

    zl=$(find . -maxdepth 1 -type d -name 'zlib-*' | head -n 1)
    cp "$zl"/*.c "$zl"/*.h "$src/zlib/"
    cp "$zl/contrib/minizip/"*.c "$zl/contrib/minizip/"*.h "$src/zlib/minizip/"

    lp=$(find . -maxdepth 1 -type d -name 'lodepng-*' | head -n 1)
    cp "$lp/lodepng.cpp" "$lp/lodepng.h" "$src/lodepng/"
  )
  rm -rf "$work"
  touch "$src/.complete"
fi

work="$root/src-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib" "$prefix/bin"
cd "$work"

# SQLite, the largest compile, runs beside the others.
$cc -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS5 -c "$src/sqlite/sqlite3.c" -o sqlite3.o &
sqlite_job=$!
cp "$src/sqlite/sqlite3.h" "$src/sqlite/sqlite3ext.h" "$prefix/include/"

hd="$src/hidapi"
cp "$hd/hidapi.h" "$prefix/include/"
$cc -O2 -shared -o "$prefix/bin/hidapi.dll" -I"$hd" "$hd/hid.c" \
  -Wl,--out-implib,"$prefix/lib/libhidapi.dll.a" -static-libgcc
$arch-w64-mingw32-strip "$prefix/bin/hidapi.dll"
# The same source as a static library, linked into the updater's one file. The header
# marks every function for export; the static object drops those marks, so that a
# program linking it exports nothing.
$cc -O2 -c -o hidapi-static.o -I"$hd" "$hd/hid.c"
$arch-w64-mingw32-objcopy --remove-section .drectve hidapi-static.o
$ar rcs "$prefix/lib/libhidapi.a" hidapi-static.o

# zlib and minizip, compiled directly into static libraries.
zl="$src/zlib"
mkdir -p zobj
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
  $cc -O2 -c "$zl/$f.c" -o "zobj/$f.o"
done
$ar rcs "$prefix/lib/libz.a" zobj/*.o
cp "$zl/zlib.h" "$zl/zconf.h" "$prefix/include/"
mkdir -p "$prefix/include/minizip" mobj
for f in ioapi iowin32 unzip zip; do
  $cc -O2 -I"$zl" -c "$zl/minizip/$f.c" -o "mobj/$f.o"
  cp "$zl/minizip/$f.h" "$prefix/include/minizip/"
done
cp "$zl/minizip/crypt.h" "$prefix/include/minizip/" 2>/dev/null || true
$ar rcs "$prefix/lib/libminizip.a" mobj/*.o

# LodePNG: one source file.
$cxx -O2 -c "$src/lodepng/lodepng.cpp" -o lodepng.o
$ar rcs "$prefix/lib/liblodepng.a" lodepng.o
cp "$src/lodepng/lodepng.h" "$prefix/include/"

wait "$sqlite_job"
$ar rcs "$prefix/lib/libsqlite3.a" sqlite3.o

cd "$root"
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
