#!/usr/bin/env bash
# Builds Debian's libwebp decoder and demux libraries (the WebP reader) as
# static MinGW libraries for one Windows architecture.
#
#   bash scripts/build-libwebp-mingw.sh i686|x86_64 [build-root]
#
# The result (include/webp/*.h, lib/libwebpdecoder.a and lib/libwebpdemux.a)
# lands in <build-root>/<arch>/libwebp and is built once. Only the decoding
# half is built: no encoder, no tools.
set -euo pipefail
arch="${1:?usage: build-libwebp-mingw.sh i686|x86_64 [build-root]}"
here="$(cd "$(dirname "$0")/.." && pwd)"
root="$(mkdir -p "${2:-$here/build-windows}" && cd "${2:-$here/build-windows}" && pwd)"
case "$arch" in
  i686) toolchain="$here/cmake/mingw-w64-i686.cmake" ;;
  x86_64) toolchain="$here/cmake/mingw-w64.cmake" ;;
esac
case "$arch" in
  i686|x86_64) cc="$arch-w64-mingw32-gcc-posix"; ar="$arch-w64-mingw32-ar" ;;
  *) echo "unknown architecture: $arch" >&2; exit 2 ;;
esac
prefix="$root/$arch/libwebp"
if [ -f "$prefix/lib/libwebpdecoder.a" ] && [ -f "$prefix/lib/libwebpdemux.a" ] &&
   [ -f "$prefix/include/webp/demux.h" ]; then
  exit 0
fi

# shellcheck source=scripts/debian-source.sh
. "$here/scripts/debian-source.sh"
src="$(debian_source libwebp 'libwebp-[0-9]*' "${VELMORA_DEBIAN_SOURCES:-$root/src}")"

build="$root/$arch/libwebp-build"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
      -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
      -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target webpdecoder
# The demux library's CMake target pulls in the whole of libwebp (encoder
# included); its two files need only the decoder, so they are compiled here.
mkdir -p "$prefix/lib" "$prefix/include/webp" "$build/demux"
cc_launcher=()
command -v ccache >/dev/null 2>&1 && cc_launcher=(ccache)
for file in demux anim_decode; do
  "${cc_launcher[@]}" "$cc" -O2 -I"$src" -c "$src/src/demux/$file.c" -o "$build/demux/$file.o"
done
rm -f "$prefix/lib/libwebpdemux.a"
"$ar" rcs "$prefix/lib/libwebpdemux.a" "$build/demux/demux.o" "$build/demux/anim_decode.o"
cp "$build/libwebpdecoder.a" "$prefix/lib/"
cp "$src"/src/webp/decode.h "$src"/src/webp/demux.h "$src"/src/webp/mux_types.h "$src"/src/webp/types.h \
   "$prefix/include/webp/"
