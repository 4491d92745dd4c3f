#!/usr/bin/env bash
# velmora.exe's command line under 64-bit Wine on a private X server, as a
# user runs it from a shell with its output going to a file or a pipe:
# without a running velmora (--status, --next, --placement, --monitors, the
# commands that need one, --help, --version, wrong options), then with one
# (each command reaches it and acts, a request sent to its window is not
# taken), and the tray icon's menu.
#
#   velmora-control-test.sh VELMORA_EXE SEND_COPYDATA_REQUEST_EXE WORK_DIR
set -euo pipefail
exe="$(readlink -f "$1")"
copydata="$(readlink -f "$2")"
work="$(readlink -f "$3")"
# shellcheck source=scripts/wine-harness.sh
. "$(dirname "$0")/../../../scripts/wine-harness.sh"
wine_require Xvfb import convert xdotool

wine_session "$work"

drive="$WINEPREFIX/drive_c"
mkdir -p "$drive/pics"
for colour in red lime blue; do
  convert -size 800x600 "xc:$colour" -type TrueColor "BMP3:$drive/pics/$colour.bmp"
done
printf 'C:\\pics\\red.bmp\r\nC:\\pics\\lime.bmp\r\nC:\\pics\\blue.bmp\r\n' > "$drive/windows/Velmora.LST"

setting freq 0 # every 30 minutes: nothing changes by itself during the test
setting mins 30
setting pick 1
setting lastindex 1
"$WINESERVER" -w
# The virtual desktop lives while a program has a window on it: a
# minimised editor keeps it up for the whole test, as a user's desktop is,
# so that a wallpaper set by a program without a window shows at once.
wine start /min notepad >/dev/null 2>&1
sleep 3

# The number of colours on the desktop above the taskbar: 1 while only the
# wallpaper shows, more with a window on it.
desktop_colours() { import -window root -crop 800x560+0+0 +repage miff:- 2>/dev/null | convert - -format %k info:; }
is_colour() { [ "$(pixel 400 300)" = "$1" ]; }
window_shown() { [ "$(desktop_colours)" -gt 1 ]; }
window_hidden() { [ "$(desktop_colours)" = 1 ]; }
setting_is() { [ "$(read_setting "$1")" = "$2" ]; }

# velmora.exe OPTION... with its output in $out, its errors in $err and its
# exit code in $code; the output goes to a file.
contains() { case "$1" in *"$2"*) return 0 ;; esac; return 1; }

# ------------------------------------------------------ none running

expect 0 --status
contains "$out" "velmora is not running" || fail "--status says: $out"
contains "$out" "entries: 3" || fail "--status says: $out"
contains "$out" "placement: desktop" || fail "--status says: $out"
contains "$out" "monitors: same" || fail "--status says: $out"
contains "$out" "look: light" || fail "--status says: $out"
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' /v AppsUseLightTheme \
  /t REG_DWORD /d 0 /f >/dev/null 2>&1
expect 0 --status
contains "$out" "look: dark" || fail "--status with AppsUseLightTheme 0 says: $out"
# The same through a pipe.
piped="$("$WINELOADER" "$exe" --status | tr -d '\r' | head -1)"
[ "$piped" = "velmora is not running" ] || fail "--status through a pipe says: $piped"

expect 0 --help
[ "${out%%$'\n'*}" = "Usage: velmora [--next | --pause | --resume | --show | --quit | --status | --placement MODE | --monitors MODE | --lockscreen MODE | --add-folder DIR [--dark] | --remove-folder DIR | --folders | --previous | --favourite | --ban | --unban PATH | --help | --version]" ] ||
  fail "--help starts with: ${out%%$'\n'*}"
expect 0 --version
[ "$out" = "velmora 3.0" ] || fail "--version says: $out"
expect 2 --frobnicate
[ "${err%%$'\n'*}" = "velmora: unknown option '--frobnicate'" ] || fail "a wrong option says: $err"

expect 0 --placement fill
setting_is placement fill || fail "placement is '$(read_setting placement)', not fill"
expect 2 --monitors all
contains "$err" "velmora: unknown monitors mode 'all' (same, each or span)" || fail "a wrong mode says: $err"
contains "$err" "Usage: velmora [" || fail "a wrong mode says: $err"
[ -z "$(read_setting monitors)" ] || fail "a wrong mode stored '$(read_setting monitors)'"
expect 0 --monitors span
setting_is monitors span || fail "monitors is '$(read_setting monitors)', not span"
expect 0 --status
contains "$out" "placement: fill" || fail "--status says: $out"
contains "$out" "monitors: span" || fail "--status says: $out"
expect 0 --placement desktop
expect 0 --monitors same

for option in --show --quit; do
  expect 1 "$option"
  [ "$err" = "velmora is not running" ] || fail "$option without velmora says: $err"
done
# --pause and --resume without velmora store the choice for the next start.
expect 0 --pause
wait_for 10 setting_is paused 1 || fail "--pause without velmora stored paused '$(read_setting paused)'"
expect 0 --resume
wait_for 10 setting_is paused 0 || fail "--resume without velmora stored paused '$(read_setting paused)'"

# --next without a running velmora changes the wallpaper itself.
expect 0 --next
setting_is lastindex 2 || fail "--next saved lastindex '$(read_setting lastindex)'"
wait_for 10 is_colour 0,255,0 || fail "--next did not make the green wallpaper: $(pixel 400 300)"

# ------------------------------------------------------ one running

wine "$exe" &
first=$!
wine_track "$first"
running_status() { run --status && contains "$out" "velmora is running"; }
# It answers once its start-up is done; the window hides half a second later
# (looking for a hidden window first could see one not shown yet).
wait_for 30 running_status || fail "the running velmora did not answer --status: $code $out $err"
wait_for 30 window_hidden || fail "the started velmora's window did not hide"
is_colour 0,255,0 || fail "the desktop does not show the green wallpaper: $(pixel 400 300)"
contains "$out" "paused: no" || fail "--status says: $out"
contains "$out" "current entry: C:\\pics\\lime.bmp" || fail "--status says: $out"

expect 0 --pause
setting_is paused 1 || fail "--pause stored paused '$(read_setting paused)'"
expect 0 --status
contains "$out" "paused: yes" || fail "--status after --pause says: $out"
contains "$out" "next change: none while paused" || fail "--status after --pause says: $out"
expect 0 --resume
setting_is paused 0 || fail "--resume stored paused '$(read_setting paused)'"

expect 0 --next
wait_for 10 is_colour 0,0,255 || fail "--next did not make the blue wallpaper: $(pixel 400 300)"
setting_is lastindex 3 || fail "--next saved lastindex '$(read_setting lastindex)'"

expect 0 --placement centre
setting_is placement centre || fail "placement is '$(read_setting placement)', not centre"
expect 0 --status
contains "$out" "placement: centre" || fail "--status says: $out"
expect 0 --placement desktop

expect 0 --show
wait_for 10 window_shown || fail "--show did not show the window"
xdotool key Return # the window's default command hides it
wait_for 10 window_hidden || fail "Enter did not hide the window"

# A second plain start leaves the running one and ends.
status=0
timeout 60 "$WINELOADER" "$exe" || status=$?
[ "$status" = 0 ] || fail "the second start ended with $status"
kill -0 "$first" 2>/dev/null || fail "the first instance is gone after a second start"

# Any program on the desktop can send the window a message: a quit request
# that comes that way is refused, and velmora keeps running.
status=0
wine "$copydata" || status=$?
[ "$status" = 3 ] || fail "a quit request sent to the window as WM_COPYDATA gave $status, not refused (3)"
sleep 2
kill -0 "$first" 2>/dev/null || fail "a quit request sent to the window as WM_COPYDATA ended velmora"
expect 0 --status
contains "$out" "velmora is running" || fail "--status after the window's request says: $out"

# ------------------------------------------------------ the tray menu

# The tray icon sits at the right end of the virtual desktop's taskbar. A
# right click there opens the menu above and to the left of the pointer:
# its items stand at these heights, its right edge at the desktop's.
declare -A item_y=([show]=456 [next]=473 [previous]=490 [favourite]=507 [ban]=524 [pause]=541 [exit]=567)
tray_item() { # tray_item NAME [SHOT.png]: opens the menu (saves it) and clicks the item
  xdotool mousemove 790 590 click 3
  sleep 1
  [ -z "${2:-}" ] || import -window root "$2"
  xdotool mousemove 760 "${item_y[$1]}" click 1
  sleep 1
}
tray_item show
wait_for 10 window_shown || fail "the tray menu's Show Velmora did not show the window"
xdotool key Return
wait_for 10 window_hidden || fail "Enter did not hide the window"
tray_item next
wait_for 10 is_colour 255,0,0 || fail "the tray menu's Next picture did not make the red wallpaper"
# Previous picture either goes back or says in a box that there is nothing
# before (no history is kept where the system reads no folders).
previous_answered() { window_shown || ! is_colour 255,0,0; }
tray_item previous "$work/tray-menu.png"
wait_for 10 previous_answered || fail "the tray menu's Previous picture did nothing"
if window_shown; then
  xdotool key Return
  wait_for 10 window_hidden || fail "the answer to Previous picture did not close"
fi
tray_item pause
wait_for 10 setting_is paused 1 || fail "the tray menu's Pause changes stored '$(read_setting paused)'"
# The menu now offers to resume, with the item checked (see the picture).
tray_item pause "$work/tray-paused.png"
wait_for 10 setting_is paused 0 || fail "the tray menu's Resume changes stored '$(read_setting paused)'"
tray_item exit # asks first; Esc answers No
xdotool key Escape
sleep 2
kill -0 "$first" 2>/dev/null || fail "Exit ended velmora without asking"
tray_item exit
xdotool key Return # Yes
wait_for 15 bash -c "! kill -0 $first 2>/dev/null" || fail "the tray menu's Exit did not end velmora"

# ------------------------------------------------------ --quit

wine "$exe" &
second=$!
wine_track "$second"
wait_for 30 running_status || fail "the new velmora did not answer --status"
expect 0 --quit
wait_for 10 bash -c "! kill -0 $second 2>/dev/null" || fail "--quit did not end velmora"
expect 0 --status
contains "$out" "velmora is not running" || fail "--status after --quit says: $out"
import -window root "$work/desktop.png"
echo "PASS"
