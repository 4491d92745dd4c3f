#!/usr/bin/env bash
# Runs a Windows program under Debian's 64-bit Wine in a private prefix.
#
#   bash scripts/wine-run.sh [--prefix DIR] program.exe [arguments...]
#
# The prefix (default: build-windows/wineprefix) is made on first use. Wine
# is kept from offering downloads (Mono, Gecko) and from writing menu
# entries into the real home. The program's exit code is returned.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$here/build-windows/wineprefix"
if [ "${1:-}" = "--prefix" ]; then
  prefix="$2"
  shift 2
fi
[ $# -ge 1 ] || { echo "usage: wine-run.sh [--prefix DIR] program.exe [arguments...]" >&2; exit 2; }

export WINELOADER=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
export WINEPREFIX="$prefix"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64

mkdir -p "$(dirname "$prefix")"
if [ ! -f "$prefix/system.reg" ] || [ ! -f "$prefix/.velmora-ready" ]; then
  # One caller makes the prefix; parallel callers wait for it.
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$prefix/.velmora-ready" ]; then
    "$WINELOADER" wineboot --init >/dev/null 2>&1 || true
    "$WINESERVER" -w
    touch "$prefix/.velmora-ready"
  fi
  flock -u 9
  exec 9>&-
fi
# A server that outlives one program by a minute saves the start-up of the
# next one in a test run. The server and the prefix's services (started by
# wineboot when they are not running yet) must not inherit this program's
# output: a caller that reads it to the end, such as ctest, would wait for
# them as long as they live.
"$WINESERVER" -p 60 </dev/null >/dev/null 2>&1 || true
"$WINELOADER" wineboot </dev/null >/dev/null 2>&1 || true
exec "$WINELOADER" "$@"
