#!/usr/bin/env bash
# Under 64-bit Wine on a private X server: velmora.exe runs, and each of its
# modal dialogs, opened over the shown main window, paints its client area
# (dialog-paint-probe.exe reads it back from the screen).
#
#   dialogs-paint-test.sh VELMORA_EXE PROBE_EXE WORK_DIR
set -euo pipefail
exe="$(readlink -f "$1")"
probe="$(readlink -f "$2")"
work="$(readlink -f "$3")"
for tool in Xvfb import; do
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

exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
pids+=("$xvfb_pid")
read -r display <&3
export DISPLAY=":$display"

wine wineboot --init >/dev/null 2>&1
"$WINESERVER" -w
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f >/dev/null 2>&1

# A list of two entries and timed changes, so that the start-up changes
# nothing while the dialogs are open.
drive="$WINEPREFIX/drive_c"
mkdir -p "$drive/pics"
printf 'C:\\pics\\a.bmp\r\nC:\\pics\\b.bmp\r\n' > "$drive/windows/Velmora.LST"
key='HKLM\Software\Zavorovaz\Velmora\3.0'
wine reg add "$key\\freq" /ve /d 0 /f >/dev/null 2>&1
wine reg add "$key\\mins" /ve /d 60 /f >/dev/null 2>&1
"$WINESERVER" -w

wine "$exe" &
pids+=("$!")
status=0
timeout 120 "$WINELOADER" "$probe" || status=$?
import -window root -crop 800x600+0+0 +repage "$work/desktop.png" 2>/dev/null || true
[ "$status" = 0 ] || { echo "FAIL: the probe ended with $status"; exit 1; }
echo "PASS"
