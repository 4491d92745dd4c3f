#!/usr/bin/env bash
# Builds Debian's own libjpeg-turbo (the version 6 interface, as Debian's
# libjpeg62-turbo) as a static MinGW library for one Windows architecture.
#
#   bash scripts/build-libjpeg-mingw.sh i686|x86_64 [build-root]
#
# The source comes from Debian through `apt-get source` (debian-source.sh). The result
# (include/ and lib/libjpeg.a) lands in <build-root>/<arch>/libjpeg and is
# built once: a second run with the library in place does nothing.
set -euo pipefail
arch="${1:?usage: build-libjpeg-mingw.sh i686|x86_64 [build-root]}"
here="$(cd "$(dirname "$0")/.." && pwd)"
root="$(mkdir -p "${2:-$here/build-windows}" && cd "${2:-$here/build-windows}" && pwd)"
case "$arch" in
  i686) toolchain="$here/cmake/mingw-w64-i686.cmake" ;;
  x86_64) toolchain="$here/cmake/mingw-w64.cmake" ;;
  *) echo "unknown architecture: $arch" >&2; exit 2 ;;
esac
prefix="$root/$arch/libjpeg"
if [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/include/jconfig.h" ]; then
  exit 0
fi

# ------------------------------------------------------------------ source
# shellcheck source=scripts/debian-source.sh
. "$here/scripts/debian-source.sh"
src="$(debian_source libjpeg-turbo 'libjpeg-turbo-*' "${VELMORA_DEBIAN_SOURCES:-$root/src}")"

# ------------------------------------------------------------------- build
build="$root/$arch/libjpeg-build"
cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_JPEG7=OFF -DWITH_JPEG8=OFF \
      -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON
cmake --build "$build" -j"$(nproc)" --target jpeg-static
# Only the library and the four headers of its interface are needed.
mkdir -p "$prefix/lib" "$prefix/include"
cp "$build/libjpeg.a" "$prefix/lib/"
cp "$build/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$prefix/include/"
grep -q 'JPEG_LIB_VERSION  *62' "$prefix/include/jconfig.h" ||
  { echo "libjpeg for $arch does not offer the version 6 interface" >&2; exit 1; }
