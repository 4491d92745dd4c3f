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
# shellcheck source=scripts/wine-harness.sh
. "$(dirname "$0")/../../../scripts/wine-harness.sh"
wine_require Xvfb import convert xdotool

wine_session "$work"

# Three full-screen bitmaps and the list that names them.
drive="$WINEPREFIX/drive_c"
mkdir -p "$drive/pics"
for colour in red lime blue; do
  convert -size 800x600 "xc:$colour" -type TrueColor "BMP3:$drive/pics/$colour.bmp"
done
printf 'C:\\pics\\red.bmp\r\nC:\\pics\\lime.bmp\r\nC:\\pics\\blue.bmp\r\n' > "$drive/windows/Velmora.LST"

setting freq 2      # each run
setting pick 1      # in list order
setting mins 5
setting lastindex 1 # so this run takes entry 2, the green one
"$WINESERVER" -w

wine "$exe" &
first=$!
wine_track "$first"

# Wait for the run to save its place in the list.
lastindex_is() { [ "$(read_setting lastindex)" = "$1" ]; }
wait_for 30 lastindex_is 2 || fail "lastindex is '$(read_setting lastindex)', not 2"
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
