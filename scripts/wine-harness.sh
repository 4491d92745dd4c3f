# shellcheck shell=bash
# Sourced by every script that runs a Windows program under Debian's 64-bit
# Wine: scripts/wine-run.sh and the end-to-end tests in tests/frontend/win32-*.
# It holds what each of them needs once:
#
#   wine_require TOOL...          ends the script with 77 (CTest's skip) when a tool is missing
#   wine_environment PREFIX       exports Wine's variables for the prefix PREFIX
#   wine_prefix                   makes $WINEPREFIX once (parallel callers wait for it)
#   wine_fresh_prefix PREFIX      a new prefix at PREFIX in place of any old one, exported
#   wine_x_server [WxH]           starts a private X server (default 1024x768) and exports DISPLAY
#   wine_virtual_desktop [WxH]    the prefix's programs run in one virtual desktop (default 800x600)
#   wine PROGRAM [ARGUMENT...]    runs a program in the prefix
#   wine_track PID                ends the process PID when the script ends
#   wait_for SECONDS COMMAND...   polls COMMAND every half second until it succeeds or SECONDS pass
#   pixel X Y                     the colour at (X, Y) of the X server's screen as "r,g,b"
#   setting NAME VALUE, read_setting NAME    velmora's settings in the prefix's registry
#   fail MESSAGE                  says FAIL, saves the screen to $work/failure.png (when work is set), exits 1
#
# When the script ends, the prefix's Wine server is ended, then the X server and
# the processes handed to wine_track.
#
# A new prefix is a copy of a template prefix that the first caller makes with
# wineboot (about ten seconds of CPU; a copy takes well under one), so every
# test gets a prefix of its own at little cost. The template lives in
# build-windows/wineprefix-template (VELMORA_WINE_TEMPLATE). Wine is kept from
# offering downloads (Mono, Gecko) and from writing menu entries into the real
# home.

wine_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
wine_template="${VELMORA_WINE_TEMPLATE:-$wine_root/build-windows/wineprefix-template}"
wine_tracked=()

wine_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

wine_environment() {
  export WINELOADER=/usr/lib/wine/wine64
  export WINESERVER=/usr/lib/wine/wineserver64
  export WINEPREFIX="$1"
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEDEBUG="${WINEDEBUG:--all}"
  export WINEARCH=win64
}

wine() { "$WINELOADER" "$@"; }

# _wine_locked FILE COMMAND...: COMMAND while holding FILE's lock.
_wine_locked() {
  local lock="$1"
  shift
  (flock 9 && "$@") 9>"$lock"
}
_wine_make_template() {
  [ -f "$wine_template/.velmora-ready" ] && return
  rm -rf "$wine_template"
  WINEPREFIX="$wine_template" "$WINELOADER" wineboot --init </dev/null >/dev/null 2>&1 || true
  WINEPREFIX="$wine_template" "$WINESERVER" -w
  touch "$wine_template/.velmora-ready"
}
# The copy is made beside the prefix and renamed into place whole, so that
# a prefix is never seen half copied.
_wine_copy_template() {
  [ -f "$WINEPREFIX/.velmora-ready" ] && return
  _wine_locked "$wine_template.lock" _wine_make_template
  local copy="$WINEPREFIX.copy.$$"
  rm -rf "$copy"
  cp -a "$wine_template" "$copy"
  rm -rf "$WINEPREFIX"
  mv -T "$copy" "$WINEPREFIX"
}
wine_prefix() {
  [ -f "$WINEPREFIX/.velmora-ready" ] && return
  mkdir -p "$(dirname "$WINEPREFIX")" "$(dirname "$wine_template")"
  _wine_locked "$WINEPREFIX.lock" _wine_copy_template
}
wine_fresh_prefix() {
  wine_environment "$1"
  # A server an earlier run left on the old prefix would write into the new one.
  if [ -d "$WINEPREFIX" ]; then
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
  fi
  rm -rf "$WINEPREFIX"
  wine_prefix
}

wine_track() { wine_tracked+=("$1"); }

_wine_cleanup() {
  [ -n "${WINEPREFIX:-}" ] && [ -n "${WINESERVER:-}" ] && { "$WINESERVER" -k 2>/dev/null; "$WINESERVER" -w 2>/dev/null; }
  [ ${#wine_tracked[@]} = 0 ] || kill "${wine_tracked[@]}" 2>/dev/null
  return 0
}
trap _wine_cleanup EXIT

# Xvfb picks a free display itself and names it through a pipe, so tests
# running side by side never take the same one.
wine_x_server() {
  local size="${1:-1024x768}" xvfb_pid display
  exec 3< <(Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  wine_track "$xvfb_pid"
  read -r display <&3 || { echo "FAIL: Xvfb did not start"; exit 1; }
  exec 3<&-
  export DISPLAY=":$display"
}

wine_virtual_desktop() {
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "${1:-800x600}" /f >/dev/null 2>&1
}

# wine_session WORK: WORK made afresh with a fresh prefix in it, a private
# X server and Wine's virtual desktop on it: how an end-to-end run begins.
wine_session() {
  rm -rf "$1"
  mkdir -p "$1"
  wine_fresh_prefix "$1/prefix"
  wine_x_server
  wine_virtual_desktop
}

wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.5
  done
}

pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -1
}

velmora_key='HKLM\Software\Zavorovaz\Velmora\3.0'
setting() { wine reg add "$velmora_key\\$1" /ve /d "$2" /f >/dev/null 2>&1; }
read_setting() { wine reg query "$velmora_key\\$1" /ve 2>/dev/null | tr -d '\r' | awk '/REG_SZ/ {print $NF}'; }

# run OPTION...: runs "$exe" under Wine with a time limit; its exit code,
# output and errors are left in $code, $out and $err (line ends as on
# Linux) and logged in $work/commands.log.
run() {
  code=0
  timeout 60 "$WINELOADER" "$exe" "$@" >"$work/out" 2>"$work/err" || code=$?
  out="$(tr -d '\r' <"$work/out")"
  err="$(tr -d '\r' <"$work/err")"
  printf '%s %s: %s\n%s\n%s\n' "$(basename "$exe")" "$*" "$code" "$out" "$err" >>"$work/commands.log"
}
# expect CODE OPTION...: runs it and fails unless it ends with CODE.
expect() {
  local want="$1"
  shift
  run "$@"
  [ "$code" = "$want" ] || fail "$(basename "$exe") $* ended with $code, not $want (out: $out; err: $err)"
}

fail() {
  echo "FAIL: $*" >&2
  [ -n "${work:-}" ] && import -window root "$work/failure.png" 2>/dev/null
  exit 1
}
