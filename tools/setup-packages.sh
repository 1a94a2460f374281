#!/usr/bin/env bash
# Installs the Debian packages the build, the Wine test runner and the dependency
# cross-builds need. Safe to run again: it does nothing when everything is present.
set -euo pipefail

packages=(wine wine32:i386 wine64 xvfb xauth xdotool imagemagick cmake ninja-build tcl
  dpkg-dev patch g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils
  libz-mingw-w64-dev fonts-dejavu-core fonts-wine fonts-liberation fonts-wqy-microhei gcc make python3 sqlite3
  googletest libxml2-utils ccache libxrender1:i386 libxi6:i386 libxrandr2:i386 libxcursor1:i386 libxfixes3:i386
  libxcomposite1:i386 libxinerama1:i386 libxxf86vm1:i386)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
src_list=/etc/apt/sources.list.d/debian-src.sources
need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi
if [ ! -f "$src_list" ]; then
  cat > "$src_list" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi
if [ ${#missing[@]} -eq 0 ] && [ $need_update -eq 0 ]; then
  exit 0
fi
echo "== Installing what is missing: ${#missing[@]} Debian package(s) =="
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
