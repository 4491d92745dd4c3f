#!/usr/bin/env bash
# Builds Debian's libdeflate (the PNG reader's inflate and CRC) as a static
# MinGW library for one Windows architecture.
#
#   bash scripts/build-libdeflate-mingw.sh i686|x86_64 [build-root]
#
# The result (include/libdeflate.h and lib/libdeflate.a) lands in
# <build-root>/<arch>/libdeflate and is built once. The library is a handful
# of C files, compiled directly (its Debian release builds with a Makefile).
set -euo pipefail
arch="${1:?usage: build-libdeflate-mingw.sh i686|x86_64 [build-root]}"
here="$(cd "$(dirname "$0")/.." && pwd)"
root="$(mkdir -p "${2:-$here/build-windows}" && cd "${2:-$here/build-windows}" && pwd)"
case "$arch" in
  i686|x86_64) cc="$arch-w64-mingw32-gcc-posix"; ar="$arch-w64-mingw32-ar" ;;
  *) echo "unknown architecture: $arch" >&2; exit 2 ;;
esac
prefix="$root/$arch/libdeflate"
[ -f "$prefix/lib/libdeflate.a" ] && [ -f "$prefix/include/libdeflate.h" ] && exit 0

# shellcheck source=scripts/debian-source.sh
. "$here/scripts/debian-source.sh"
src="$(debian_source libdeflate 'libdeflate-*' "${VELMORA_DEBIAN_SOURCES:-$root/src}")"

build="$root/$arch/libdeflate-build"
rm -rf "$build"
mkdir -p "$build" "$prefix/lib" "$prefix/include"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(ccache)
pids=()
for file in "$src"/lib/*.c "$src"/lib/x86/*.c; do
  "${launcher[@]}" "$cc" -O2 -std=c99 -DLIBDEFLATE_STATIC -I"$src" -c "$file" \
    -o "$build/$(basename "$(dirname "$file")")-$(basename "${file%.c}").o" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$(nproc)" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
"$ar" rcs "$prefix/lib/libdeflate.a" "$build"/*.o
cp "$src/libdeflate.h" "$prefix/include/"
