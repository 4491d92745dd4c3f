#!/usr/bin/env bash
# Under 64-bit Wine on a private X server: pictures whose folders and names
# are Japanese, Greek, Cyrillic and emoji become the wallpaper one after the
# other (velmora.exe --next), --status names each of them rightly, a list
# line written in the ANSI code page by an earlier version still names its
# picture, and velmora-convert.exe converts a picture with such a name beside
# it. Last, the open dialog hands velmora a name longer than a 260-byte path
# buffer holds in UTF-8 (80 Japanese letters and more), whose picture
# velmora then shows with the whole name in its title.
#
#   velmora-names-test.sh VELMORA_EXE CONVERT_EXE WORK_DIR OPEN_DIALOG_DRIVER
set -euo pipefail
exe="$(readlink -f "$1")"
convert_exe="$(readlink -f "$2")"
work="$(readlink -f "$3")"
driver="$(readlink -f "$4")"
# shellcheck source=scripts/wine-harness.sh
. "$(dirname "$0")/../../../scripts/wine-harness.sh"
wine_require Xvfb import convert iconv xdotool

wine_session "$work"
drive="$WINEPREFIX/drive_c"

# Each picture: its colour, its folder and name under C:\pics, as UTF-8.
colours=(red lime blue yellow magenta)
names=('日本語/富士山.bmp' 'Ελληνικά/Ακρόπολη.bmp' 'Кириллица/Москва.bmp' 'emoji/😀 🌊.bmp' 'Western/café.bmp')
for i in "${!names[@]}"; do
  mkdir -p "$(dirname "$drive/pics/${names[$i]}")"
  convert -size 800x600 "xc:${colours[$i]}" -type TrueColor "BMP3:$drive/pics/${names[$i]}"
done
windows_name() { printf 'C:\\pics\\%s' "${1//\//\\}"; }
# The first four lines in UTF-8; the last as an earlier version wrote it, in
# the Western ANSI code page (Windows-1252).
{
  for i in 0 1 2 3; do printf '%s\r\n' "$(windows_name "${names[$i]}")"; done
  printf '%s\r\n' "$(windows_name "${names[4]}")" | iconv -f UTF-8 -t CP1252
} >"$drive/windows/Velmora.LST"

setting freq 0 # every 30 minutes: nothing changes by itself during the test
setting mins 30
setting pick 1
setting lastindex 0
"$WINESERVER" -w
# A minimised editor keeps the virtual desktop up, so the wallpaper shows.
wine start /min notepad >/dev/null 2>&1
sleep 3

is_colour() { [ "$(pixel 400 300)" = "$1" ]; }
declare -A rgb=([red]='255,0,0' [lime]='0,255,0' [blue]='0,0,255' [yellow]='255,255,0' [magenta]='255,0,255')
for i in "${!names[@]}"; do
  code=0
  timeout 60 "$WINELOADER" "$exe" --next >"$work/next.out" 2>"$work/next.err" || code=$?
  [ "$code" = 0 ] || fail "--next for ${names[$i]} ended with $code: $(cat "$work/next.err")"
  wait_for 10 is_colour "${rgb[${colours[$i]}]}" ||
    fail "${names[$i]} is not the wallpaper: the desktop shows $(pixel 400 300)"
  timeout 60 "$WINELOADER" "$exe" --status >"$work/status.out" 2>&1 || fail "--status failed"
  grep -qF "current entry: $(windows_name "${names[$i]}")" "$work/status.out" ||
    fail "--status does not name ${names[$i]}: $(tr -d '\r' <"$work/status.out")"
done

# The converter takes and writes such names too.
mkdir -p "$drive/pics/日本語"
convert -size 16x8 xc:blue "$drive/pics/日本語/写真.gif"
timeout 60 "$WINELOADER" "$convert_exe" 'C:\pics\日本語\写真.gif' >"$work/convert.out" 2>&1 ||
  fail "velmora-convert.exe failed: $(cat "$work/convert.out")"
[ -s "$drive/pics/日本語/写真.gif.bmp" ] || fail "velmora-convert.exe wrote no 写真.gif.bmp"

# The open dialog: a name of 334 bytes in UTF-8 (two folders of 40 Japanese
# letters each; a Linux folder name holds at most 255 bytes).
part=""
for _ in $(seq 40); do part+="日"; done
mkdir -p "$drive/pics/$part/$part/Ελληνικά Кириллица 😀"
convert -size 64x48 xc:red -type TrueColor "BMP3:$drive/pics/$part/$part/Ελληνικά Кириллица 😀/富士山.bmp"
long_name="C:\\pics\\$part\\$part\\Ελληνικά Кириллица 😀\\富士山.bmp"
wine "$exe" >"$work/velmora.log" 2>&1 &
wine_track $!
velmora_runs() { [ -n "$(xdotool search --name '^Velmora 3\.0' 2>/dev/null)" ]; }
wait_for 60 velmora_runs || fail "velmora.exe did not start"
code=0
timeout 60 "$WINELOADER" "$driver" "$long_name" || code=$?
[ "$code" = 0 ] || fail "the open dialog could not be driven (helper exit $code)"
timeout 60 "$WINELOADER" "$exe" --show >/dev/null 2>&1 || fail "--show failed"
titled() { xdotool search --name '^Velmora 3\.0' getwindowname %@ 2>/dev/null | grep -qxF "Velmora 3.0  $long_name"; }
wait_for 30 titled ||
  fail "the picture opened through the dialog is not in the title: $(xdotool search --name '^Velmora' getwindowname %@ 2>/dev/null)"
echo "PASS"
