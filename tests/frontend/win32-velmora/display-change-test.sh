#!/usr/bin/env bash
# End-to-end test of velmora.exe's placement and monitor modes under 64-bit
# Wine on a private X server. Wine has one monitor and no per-monitor
# wallpaper object, so a plan reaches the desktop as one composed canvas
# tiled from the screen's origin: with "fit" and "each" a 400 x 200 picture
# fills the 800 x 600 desktop's width with black bands above and below. When
# the monitors change, the picture is rendered and shown again; back to the
# defaults, the desktop's own style values and kept wallpaper return; with the defaults the
# desktop is left to itself.
#
#   display-change-test.sh VELMORA_EXE SEND_DISPLAY_CHANGE_EXE WORK_DIR
set -euo pipefail
exe="$(readlink -f "$1")"
sender="$(readlink -f "$2")"
work="$(readlink -f "$3")"
# shellcheck source=scripts/wine-harness.sh
. "$(dirname "$0")/../../../scripts/wine-harness.sh"
wine_require Xvfb import convert
wine_x_server

# A value of HKCU\Control Panel\Desktop; empty when it is not set.
desktop_value() {
  { wine reg query 'HKCU\Control Panel\Desktop' /v "$1" 2>/dev/null || true; } | tr -d '\r' |
    awk '/REG_SZ/ {print $NF}'
}

lastindex_is() { [ "$(read_setting lastindex)" = "$1" ]; }

# A fresh prefix with an 800 x 600 virtual desktop, one red 400 x 200
# picture in the list and the change set to "each run"; the display
# settings as given ("-" leaves one unset). velmora starts and has shown
# the picture when this returns.
start() {
  wine_fresh_prefix "$work/$1"
  wine_virtual_desktop
  mkdir -p "$WINEPREFIX/drive_c/pics"
  convert -size 400x200 xc:red -type TrueColor "BMP3:$WINEPREFIX/drive_c/pics/red.bmp"
  printf 'C:\\pics\\red.bmp\r\n' > "$WINEPREFIX/drive_c/windows/Velmora.LST"
  setting freq 2
  setting pick 1
  setting mins 5
  setting lastindex 0
  [ "$2" = - ] || setting placement "$2"
  [ "$3" = - ] || setting monitors "$3"
  "$WINESERVER" -w
  own_style="$(desktop_value WallpaperStyle)/$(desktop_value TileWallpaper)"
  own_wallpaper="$(desktop_value Wallpaper)"
  wine "$exe" &
  wine_track "$!"
  wait_for 30 lastindex_is 1 || fail "$1: velmora did not change the picture"
  sleep 3 # the window hides half a second after start-up
}

# Fit on each monitor: the composed canvas, tiled.
start fit fit each
[ "$(desktop_value WallpaperStyle)/$(desktop_value TileWallpaper)" = 0/1 ] ||
  fail "fit: the style values are $(desktop_value WallpaperStyle)/$(desktop_value TileWallpaper), not 0/1"
case "$(desktop_value Wallpaper)" in
  *'\Velmora\velmora-'*-canvas.bmp) ;;
  *) fail "fit: the wallpaper is $(desktop_value Wallpaper), not a canvas in the cache folder" ;;
esac
expect_fit() {
  for point in "400 300" "20 120" "780 470"; do
    # shellcheck disable=SC2086
    [ "$(pixel $point)" = "255,0,0" ] || fail "$1: pixel ($point) is $(pixel $point), not the picture"
  done
  for point in "400 50" "20 20" "780 580"; do
    # shellcheck disable=SC2086
    [ "$(pixel $point)" = "0,0,0" ] || fail "$1: pixel ($point) is $(pixel $point), not black"
  done
}
expect_fit "fit"
first="$(desktop_value Wallpaper)"

# The monitors change: the picture is rendered again and shown again.
wine "$sender" || fail "the display change found no velmora window"
sleep 2
expect_fit "fit after the display change"
[ "$(desktop_value Wallpaper)" != "$first" ] || fail "the display change showed the old canvas again"

# Back to the defaults: the desktop's own style values come back.
timeout 60 "$WINELOADER" "$exe" --placement desktop >/dev/null 2>&1 || fail "--placement desktop failed"
timeout 60 "$WINELOADER" "$exe" --monitors same >/dev/null 2>&1 || fail "--monitors same failed"
style_is_own() { [ "$(desktop_value WallpaperStyle)/$(desktop_value TileWallpaper)" = "$own_style" ]; }
for _ in $(seq 1 20); do style_is_own && break; sleep 0.5; done
style_is_own || fail "back to the defaults the style values are" \
  "$(desktop_value WallpaperStyle)/$(desktop_value TileWallpaper), not the desktop's own $own_style"
[ "$(desktop_value Wallpaper)" = "$own_wallpaper" ] ||
  fail "back to the defaults the profile keeps $(desktop_value Wallpaper), not the desktop's own '$own_wallpaper'"
"$WINESERVER" -k

# The defaults: the picture itself in the desktop's own way (Wine centres
# it on the desktop's colour), and a display change leaves the desktop alone.
start defaults - -
[ "$(pixel 400 300)" = "255,0,0" ] || fail "defaults: pixel (400 300) is $(pixel 400 300), not the picture"
[ "$(pixel 400 50)" != "0,0,0" ] || fail "defaults: the picture was placed by velmora"
wine "$sender" || fail "the display change found no velmora window"
sleep 2
[ "$(pixel 400 300)" != "255,0,0" ] || fail "defaults: the display change showed the picture again"
import -window root "$work/desktop.png"
echo "PASS"
