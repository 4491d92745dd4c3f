#!/usr/bin/env bash
# Builds Debian's own libjpeg-turbo (the version 6 interface, as Debian's
# libjpeg62-turbo) as a static MinGW library for one Windows architecture.
#
#   bash scripts/build-libjpeg-mingw.sh i686|x86_64 [build-root]
#
# The source comes from Debian through `apt-get source`, with a private list
# directory and a deb-src entry that uses the same mirror as the machine's own
# apt sources, so the system's package lists are left as they are. The result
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
src_root="$root/src"
find_source() { find "$src_root" -maxdepth 1 -type d -name 'libjpeg-turbo-*' 2>/dev/null | sort | tail -n1; }
if [ -z "$(find_source)" ]; then
  # The machine's Debian mirror, from its deb822 or one-line sources.
  mirror="$(grep -h -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' |
            grep -v security | head -n1 || true)"
  if [ -z "$mirror" ]; then
    mirror="$(grep -h -E '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
              sed -E 's/\[[^]]*\]//' | awk '{print $2}' | grep -v security | head -n1 || true)"
  fi
  mirror="${mirror:-http://deb.debian.org/debian}"
  apt_dir="$src_root/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
  echo "deb-src $mirror bookworm main" > "$apt_dir/sources.list"
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
            -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
  apt-get "${apt_opts[@]}" update
  (cd "$src_root" && apt-get "${apt_opts[@]}" source libjpeg-turbo)
fi
src="$(find_source)"
[ -n "$src" ] || { echo "libjpeg-turbo source not found under $src_root" >&2; exit 1; }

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
