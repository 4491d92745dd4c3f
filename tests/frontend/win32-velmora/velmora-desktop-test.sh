#!/usr/bin/env bash
# End-to-end test of velmora.exe under 64-bit Wine on a private X server:
# with a list of three coloured bitmaps and the change set to "each run", a
# start makes the next entry the wallpaper of Wine's virtual desktop, saves
# lastindex and day in HKLM, hides its window, and a second start ends at
# once and leaves the first one running.
#
#   velmora-desktop-test.sh VELMORA_EXE WORK_DIR [SCREENSHOT.png]
#
# With SCREENSHOT, the main window is brought back through the tray icon
# afterwards and the desktop is saved there.
set -euo pipefail
exe="$(readlink -f "$1")"
work="$(readlink -f "$2")"
shot="${3:-}"
for tool in Xvfb import convert xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

rm -rf "$work"
mkdir -p "$work"
export WINELOADER=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
export WINEPREFIX="$work/prefix"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEDEBUG=-all
export WINEARCH=win64
wine() { "$WINELOADER" "$@"; }

pids=()
cleanup() {
  "$WINESERVER" -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# A private X server; it tells its display number through a pipe.
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
pids+=("$xvfb_pid")
read -r display <&3
export DISPLAY=":$display"

fail() {
  echo "FAIL: $*" >&2
  import -window root "$work/failure.png" 2>/dev/null || true
  exit 1
}

wine wineboot --init >/dev/null 2>&1
"$WINESERVER" -w
# Every program of the prefix runs in one 800 x 600 virtual desktop.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f >/dev/null 2>&1

# Three full-screen bitmaps and the list that names them.
drive="$WINEPREFIX/drive_c"
mkdir -p "$drive/pics"
for colour in red lime blue; do
  convert -size 800x600 "xc:$colour" -type TrueColor "BMP3:$drive/pics/$colour.bmp"
done
printf 'C:\\pics\\red.bmp\r\nC:\\pics\\lime.bmp\r\nC:\\pics\\blue.bmp\r\n' > "$drive/windows/Velmora.LST"

key='HKLM\Software\Zavorovaz\Velmora\3.0'
setting() { wine reg add "$key\\$1" /ve /d "$2" /f >/dev/null 2>&1; }
read_setting() {
  wine reg query "$key\\$1" /ve 2>/dev/null | tr -d '\r' | awk '/REG_SZ/ {print $NF}'
}
setting freq 2      # each run
setting pick 1      # in list order
setting mins 5
setting lastindex 1 # so this run takes entry 2, the green one
"$WINESERVER" -w

# The colour at (x, y) of the virtual desktop as "r,g,b".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -1
}

wine "$exe" &
first=$!
pids+=("$first")

# Wait for the run to save its place in the list.
for _ in $(seq 1 30); do
  [ "$(read_setting lastindex)" = 2 ] && break
  sleep 1
done
[ "$(read_setting lastindex)" = 2 ] || fail "lastindex is '$(read_setting lastindex)', not 2"
day="$(read_setting day)"
[ "$day" = "$(date +%m/%d/%y)" ] || fail "day is '$day', not today"

# The window hides half a second after start-up: then the centre of the
# desktop and its corners show the green wallpaper.
sleep 3
for point in "400 300" "20 20" "780 20" "20 500"; do
  # shellcheck disable=SC2086
  colour="$(pixel $point)"
  [ "$colour" = "0,255,0" ] || fail "pixel ($point) is $colour, not the green wallpaper"
done

# A second start finds the first and ends at once with exit code 0.
status=0
timeout 60 "$WINELOADER" "$exe" || status=$?
[ "$status" = 0 ] || fail "the second start ended with $status"
kill -0 "$first" 2>/dev/null || fail "the first instance is gone"
[ "$(pixel 400 300)" = "0,255,0" ] || fail "the second start changed the desktop"

if [ -n "$shot" ]; then
  # Bring the window back with a double click on the tray icon (the
  # notification area sits at the right end of the virtual desktop's
  # taskbar) and save the desktop.
  for x in 790 786 794 782; do
    xdotool mousemove "$x" 590 click --repeat 2 --delay 80 1
    sleep 1
    [ "$(pixel 400 300)" != "0,255,0" ] && break
  done
  import -window root -crop 800x600+0+0 "$shot"
fi
import -window root "$work/desktop.png"
echo "PASS"
