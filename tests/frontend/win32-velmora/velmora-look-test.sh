#!/usr/bin/env bash
# The picture follows the system's look under 64-bit Wine: a folder of light
# pictures and one marked for dark mode; AppsUseLightTheme set to 0 and the
# change announced as Windows announces it (WM_SETTINGCHANGE with
# "ImmersiveColorSet") makes the running velmora show the dark folder's
# picture at once, and back. Skipped where this build reads no folders.
#
#   velmora-look-test.sh VELMORA_EXE SEND_LOOK_CHANGE_EXE WORK_DIR
set -euo pipefail
exe="$(readlink -f "$1")"
send="$(readlink -f "$2")"
work="$(readlink -f "$3")"
# shellcheck source=scripts/wine-harness.sh
. "$(dirname "$0")/../../../scripts/wine-harness.sh"
wine_require Xvfb import convert

wine_session "$work"
drive="$WINEPREFIX/drive_c"

mkdir -p "$drive/day" "$drive/night"
convert -size 800x600 xc:lime -type TrueColor "BMP3:$drive/day/green.bmp"
convert -size 800x600 xc:blue -type TrueColor "BMP3:$drive/night/blue.bmp"
: >"$drive/windows/Velmora.LST"
setting freq 0 # every 30 minutes: nothing changes by itself during the test
setting mins 30
setting pick 1
personalize='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
look() { wine reg add "$personalize" /v AppsUseLightTheme /t REG_DWORD /d "$1" /f >/dev/null 2>&1; }
look 1
"$WINESERVER" -w
# A minimised editor keeps the virtual desktop up, so the wallpaper shows.
wine start /min notepad >/dev/null 2>&1
sleep 3

is_colour() { [ "$(pixel 400 300)" = "$1" ]; }
green='0,255,0'
blue='0,0,255'

run --add-folder 'C:\day'
if [ "$code" = 2 ] && grep -qF "folders cannot be read on this system" <<<"$err"; then
  echo "SKIP: this build of velmora.exe reads no folders"
  exit 77
fi
[ "$out" = "Added the folder C:\\day." ] || fail "--add-folder says: $code $out $err"
expect 0 --add-folder 'C:\night' --dark
[ "$out" = "Added the folder C:\\night for dark mode." ] || fail "--add-folder --dark says: $out"
expect 0 --folders
[ "$out" = $'1\tC:\\day\n1\tC:\\night\tdark' ] || fail "--folders says: $out"

wine "$exe" &
first=$!
wine_track "$first"
running_status() { run --status && grep -qF "velmora is running" <<<"$out"; }
wait_for 30 running_status || fail "the running velmora did not answer --status: $code $out $err"
expect 0 --next
wait_for 10 is_colour "$green" || fail "--next in the light look did not show the light folder: $(pixel 400 300)"

look 0
"$WINELOADER" "$send" || fail "the look change could not be announced"
wait_for 10 is_colour "$blue" || fail "the dark look did not show the dark folder's picture: $(pixel 400 300)"
import -window root "$work/dark.png" 2>/dev/null || true
expect 0 --status
grep -qxF 'look: dark' <<<"$out" || fail "--status in the dark look says: $out"
grep -qxF 'showing: C:\night\blue.bmp' <<<"$out" || fail "--status in the dark look says: $out"
expect 0 --next
wait_for 10 is_colour "$blue" || fail "--next in the dark look left the dark folder: $(pixel 400 300)"

look 1
"$WINELOADER" "$send" || fail "the look change could not be announced"
wait_for 10 is_colour "$green" || fail "the light look did not come back to the light folder: $(pixel 400 300)"
expect 0 --add-folder 'C:\night'
[ "$out" = "The folder C:\\night is no longer marked for dark mode." ] || fail "--add-folder again says: $out"
expect 0 --quit
echo "PASS"
