#!/usr/bin/env bash
# Builds the Windows programs with MinGW-w64:
#
#   bash scripts/build-windows.sh [--test | --build-tests] [i686|x86_64 ...]
#
# For each architecture (default: both) it builds libjpeg, libdeflate, zlib
# and libwebp's decoder once (from Debian's sources; see windows_library below
# for the cache that keeps them between clones), configures
# build-windows/<arch> and builds velmora.exe, velsetup.exe and
# velmora-convert.exe, statically linked, into build-windows/<arch>/bin/,
# and the installable set into build-windows/<arch>/dist/. The 32-bit build
# is the one to ship: its installable set is also packed, in a folder of its
# own, into build-windows/velmora-<version>-windows-i686.zip with the zip's
# SHA-256 sum beside it (.sha256, as sha256sum -c reads it). With --test the
# x86_64 build also builds the tests and runs them under 64-bit Wine (32-bit
# Wine does not run on every Linux kernel); --build-tests builds them without
# running them (scripts/test.sh runs them beside the Linux builds).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
run_tests=0
build_tests=0
arches=()
for arg in "$@"; do
  case "$arg" in
    --test) run_tests=1; build_tests=1 ;;
    --build-tests) build_tests=1 ;;
    i686|x86_64) arches+=("$arg") ;;
    *) echo "usage: build-windows.sh [--test | --build-tests] [i686|x86_64 ...]" >&2; exit 2 ;;
  esac
done
[ ${#arches[@]} -gt 0 ] || arches=(i686 x86_64)

bash scripts/install-deps.sh
jobs="${VELMORA_JOBS:-$(nproc)}"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The static libraries built from Debian's sources are kept outside the tree,
# under VELMORA_CACHE (default ~/.cache/velmora), by the source package's
# version and a digest of the scripts and toolchain files that build them
# and of the compiler's version: a fresh clone, another work tree or the next
# CI run on the same machine copies them from there instead of building them
# again, and a new source version, script or compiler builds them anew. The
# downloaded sources are kept there too.
cache="${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}"
mkdir -p "$cache"
export VELMORA_DEBIAN_SOURCES="$cache/debian-sources"
# windows_library ARCH NAME PACKAGE DIR_GLOB: puts the library NAME, which
# scripts/build-NAME-mingw.sh builds from the Debian source package PACKAGE
# (unpacked into a folder matching DIR_GLOB), into build-windows/ARCH/NAME.
windows_library() {
  local arch="$1" name="$2" package="$3" glob="$4" src version digest cached
  if [ -d "build-windows/$arch/$name" ]; then
    bash "scripts/build-$name-mingw.sh" "$arch" "$root/build-windows" # completes a partial build
    return
  fi
  # One caller at a time fetches a source into the shared folder.
  src="$(flock "$cache/sources.lock" bash -c '. scripts/debian-source.sh && debian_source "$@"' _ \
         "$package" "$glob" "$VELMORA_DEBIAN_SOURCES")"
  version="$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$src/debian/changelog")"
  digest="$( (cat "scripts/build-$name-mingw.sh" scripts/debian-source.sh cmake/mingw-w64*.cmake
              "$arch-w64-mingw32-gcc-posix" -dumpfullversion) | sha256sum | cut -c1-16)"
  cached="$cache/windows-libraries/$arch/$name-${version//[:~]/_}-$digest"
  if [ -d "$cached" ]; then
    echo "$name for $arch: $package $version from $cached"
    mkdir -p "build-windows/$arch"
    cp -a "$cached" "build-windows/$arch/$name"
    return
  fi
  bash "scripts/build-$name-mingw.sh" "$arch" "$root/build-windows"
  mkdir -p "$(dirname "$cached")"
  local staging="$cached.$$"
  cp -a "build-windows/$arch/$name" "$staging"
  mv -T "$staging" "$cached" 2>/dev/null || rm -rf "$staging" # another run stored it first
}

for arch in "${arches[@]}"; do
  windows_library "$arch" libjpeg libjpeg-turbo 'libjpeg-turbo-*'
  windows_library "$arch" libdeflate libdeflate 'libdeflate-*'
  windows_library "$arch" libwebp libwebp 'libwebp-[0-9]*'
  windows_library "$arch" zlib zlib 'zlib-[0-9]*'
  case "$arch" in
    i686) toolchain=cmake/mingw-w64-i686.cmake; tests=OFF; objdump=i686-w64-mingw32-objdump ;;
    x86_64) toolchain=cmake/mingw-w64.cmake; tests=$([ "$build_tests" = 1 ] && echo ON || echo OFF)
            objdump=x86_64-w64-mingw32-objdump ;;
  esac
  build="build-windows/$arch"
  jpeg="$root/$build/libjpeg"
  deflate="$root/$build/libdeflate"
  webp="$root/$build/libwebp"
  zlib="$root/$build/zlib"
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DVELMORA_TESTS="$tests" -DVELMORA_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
        -DJPEG_INCLUDE_DIR="$jpeg/include" -DJPEG_LIBRARY="$jpeg/lib/libjpeg.a" \
        -DLIBDEFLATE_INCLUDE_DIR="$deflate/include" -DLIBDEFLATE_LIBRARY="$deflate/lib/libdeflate.a" \
        -DWEBP_INCLUDE_DIR="$webp/include" -DWEBP_LIBRARY="$webp/lib/libwebpdecoder.a" \
        -DWEBPDEMUX_LIBRARY="$webp/lib/libwebpdemux.a" \
        -DZLIB_INCLUDE_DIR="$zlib/include" -DZLIB_LIBRARY="$zlib/lib/libz.a" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh;--prefix;$root/$build/wineprefix" \
        "${launcher[@]}"
  cmake --build "$build" -j"$jobs"

  # Only system DLLs may be needed: the MinGW runtime is linked in.
  for exe in "$build"/bin/*.exe; do
    bad="$("$objdump" -p "$exe" | awk '/DLL Name:/ {print $3}' |
           grep -i -E '^(libgcc|libstdc|libwinpthread|libjpeg|zlib|libdeflate|libwebp)' || true)"
    if [ -n "$bad" ]; then
      echo "$exe needs DLLs that are not part of Windows: $bad" >&2
      exit 1
    fi
  done
done

# The one file a Windows user downloads: the 32-bit installable set in a
# folder named like the zip. File times are the last commit's (or
# SOURCE_DATE_EPOCH's) and the entries sorted, so the same tree packs the
# same bytes.
pack_windows_zip() {
  local arch="$1" version name dist staging stamp
  version="$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
  name="velmora-$version-windows-$arch"
  dist="build-windows/$arch/dist"
  for needed in velsetup.exe velmora.exe; do
    [ -f "$dist/$needed" ] || { echo "$dist has no $needed: nothing to pack" >&2; exit 1; }
  done
  stamp="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}"
  staging="$(mktemp -d)"
  trap 'rm -rf "$staging"' RETURN
  cp -r "$dist" "$staging/$name"
  find "$staging/$name" -exec touch -h -d "@$stamp" {} +
  rm -f "build-windows/$name.zip" "build-windows/$name.zip.sha256"
  (cd "$staging" && find "$name" -print | LC_ALL=C sort | zip -X -q -D -@ "$root/build-windows/$name.zip")
  (cd build-windows && sha256sum "$name.zip" > "$name.zip.sha256")
  echo "packed build-windows/$name.zip"
}
if [[ " ${arches[*]} " == *" i686 "* ]]; then
  pack_windows_zip i686
fi

if [ "$run_tests" = 1 ] && [[ " ${arches[*]} " == *" x86_64 "* ]]; then
  ctest --test-dir build-windows/x86_64 --output-on-failure -j"$jobs"
fi
