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
# shellcheck source=scripts/wine-harness.sh
. "$(dirname "$0")/../../../scripts/wine-harness.sh"
wine_require Xvfb import

wine_session "$work"

# A list of two entries and timed changes, so that the start-up changes
# nothing while the dialogs are open.
drive="$WINEPREFIX/drive_c"
mkdir -p "$drive/pics"
printf 'C:\\pics\\a.bmp\r\nC:\\pics\\b.bmp\r\n' > "$drive/windows/Velmora.LST"
setting freq 0
setting mins 60
"$WINESERVER" -w

wine "$exe" &
wine_track "$!"
status=0
timeout 120 "$WINELOADER" "$probe" || status=$?
import -window root -crop 800x600+0+0 +repage "$work/desktop.png" 2>/dev/null || true
[ "$status" = 0 ] || { echo "FAIL: the probe ended with $status"; exit 1; }
echo "PASS"
