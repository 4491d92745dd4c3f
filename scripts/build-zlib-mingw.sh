#!/usr/bin/env bash
# Builds Debian's zlib (the PNG reader's inflate for pictures decoded a row
# at a time) as a static MinGW library for one Windows architecture.
#
#   bash scripts/build-zlib-mingw.sh i686|x86_64 [build-root]
#
# The result (include/zlib.h, include/zconf.h and lib/libz.a) lands in
# <build-root>/<arch>/zlib and is built once. Only the inflate half is
# needed, but the library is a handful of C files: all are compiled directly.
set -euo pipefail
arch="${1:?usage: build-zlib-mingw.sh i686|x86_64 [build-root]}"
here="$(cd "$(dirname "$0")/.." && pwd)"
root="$(mkdir -p "${2:-$here/build-windows}" && cd "${2:-$here/build-windows}" && pwd)"
case "$arch" in
  i686|x86_64) cc="$arch-w64-mingw32-gcc-posix"; ar="$arch-w64-mingw32-ar" ;;
  *) echo "unknown architecture: $arch" >&2; exit 2 ;;
esac
prefix="$root/$arch/zlib"
[ -f "$prefix/lib/libz.a" ] && [ -f "$prefix/include/zlib.h" ] && exit 0

# shellcheck source=scripts/debian-source.sh
. "$here/scripts/debian-source.sh"
src="$(debian_source zlib 'zlib-[0-9]*' "${VELMORA_DEBIAN_SOURCES:-$root/src}")"

build="$root/$arch/zlib-build"
rm -rf "$build"
mkdir -p "$build" "$prefix/lib" "$prefix/include"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(ccache)
pids=()
for file in "$src"/*.c; do
  "${launcher[@]}" "$cc" -O2 -I"$src" -c "$file" -o "$build/$(basename "${file%.c}").o" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$(nproc)" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
"$ar" rcs "$prefix/lib/libz.a" "$build"/*.o
cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
