#!/usr/bin/env bash
# Runs a Windows program under Debian's 64-bit Wine in a private prefix.
#
#   bash scripts/wine-run.sh [--prefix DIR] [--x-server] program.exe [arguments...]
#
# The prefix (default: build-windows/wineprefix) is made on first use (see
# wine-harness.sh). With --x-server the program runs on a private X server
# of 800 x 600, ended with the prefix's Wine server when the program ends;
# Wine makes windows only with an X server. The program's exit code is
# returned.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/wine-harness.sh
. "$here/scripts/wine-harness.sh"
prefix="$here/build-windows/wineprefix"
x_server=0
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix="$2"; shift 2 ;;
    --x-server) x_server=1; shift ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: wine-run.sh [--prefix DIR] [--x-server] program.exe [arguments...]" >&2; exit 2; }

wine_environment "$prefix"
wine_prefix
if [ "$x_server" = 1 ]; then
  wine_x_server 800x600
else
  # The server outlives this script: nothing to end.
  trap - EXIT
fi
# A server that outlives one program by a minute saves the start-up of the
# next one in a test run. The server and the prefix's services (started by
# wineboot when they are not running yet) must not inherit this program's
# output: a caller that reads it to the end, such as ctest, would wait for
# them as long as they live.
"$WINESERVER" -p 60 </dev/null >/dev/null 2>&1 || true
wine wineboot </dev/null >/dev/null 2>&1 || true
if [ "$x_server" = 1 ]; then
  status=0
  wine "$@" || status=$?
  exit "$status"
fi
exec "$WINELOADER" "$@"
