#!/usr/bin/env bash
# Runs a Windows program under Debian's 64-bit Wine in a private prefix.
#
#   bash scripts/wine-run.sh [--prefix DIR] [--x-server] program.exe [arguments...]
#
# The prefix (default: build-windows/wineprefix) is made on first use. Wine
# is kept from offering downloads (Mono, Gecko) and from writing menu
# entries into the real home. With --x-server the program runs on a private
# X server (Xvfb, which picks a free display itself, so that tests running
# side by side never take the same one), ended with the prefix's Wine server
# when the program ends; Wine makes windows only with an X server. The
# program's exit code is returned.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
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

export WINELOADER=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
export WINEPREFIX="$prefix"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64

# A new prefix is a copy of a template prefix that the first caller makes
# with wineboot (about 10 s of CPU; a copy takes well under one): every test
# gets a prefix of its own at little cost.
template="$here/build-windows/wineprefix-template"
# with_lock FILE COMMAND...: runs COMMAND while holding FILE's lock, so that
# parallel callers make a prefix once and wait for it.
with_lock() {
  local lock="$1"
  shift
  (flock 9 && "$@") 9>"$lock"
}
make_template() {
  [ -f "$template/.velmora-ready" ] && return
  rm -rf "$template"
  WINEPREFIX="$template" "$WINELOADER" wineboot --init </dev/null >/dev/null 2>&1 || true
  WINEPREFIX="$template" "$WINESERVER" -w
  touch "$template/.velmora-ready"
}
make_prefix() {
  [ -f "$prefix/.velmora-ready" ] && return
  with_lock "$template.lock" make_template
  mkdir -p "$prefix"
  cp -a "$template/." "$prefix/"
}
mkdir -p "$(dirname "$prefix")" "$(dirname "$template")"
if [ ! -f "$prefix/system.reg" ] || [ ! -f "$prefix/.velmora-ready" ]; then
  with_lock "$prefix.lock" make_prefix
fi
if [ "$x_server" = 1 ]; then
  exec 3< <(Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r display <&3 || { echo "wine-run.sh: Xvfb did not start" >&2; exit 1; }
  exec 3<&-
  export DISPLAY=":$display"
  trap '"$WINESERVER" -k 2>/dev/null || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
fi
# A server that outlives one program by a minute saves the start-up of the
# next one in a test run. The server and the prefix's services (started by
# wineboot when they are not running yet) must not inherit this program's
# output: a caller that reads it to the end, such as ctest, would wait for
# them as long as they live.
"$WINESERVER" -p 60 </dev/null >/dev/null 2>&1 || true
"$WINELOADER" wineboot </dev/null >/dev/null 2>&1 || true
if [ "$x_server" = 1 ]; then
  status=0
  "$WINELOADER" "$@" || status=$?
  exit "$status"
fi
exec "$WINELOADER" "$@"
