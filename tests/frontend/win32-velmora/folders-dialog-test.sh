#!/usr/bin/env bash
# Under 64-bit Wine on a private X server: the Folders dialog of a running
# velmora.exe. Where the system reads folders, a folder stored from the
# command line (marked for dark mode) shows with its picture count and its
# mark, and "For dark mode" shows and takes off the highlighted folder's
# mark; where it does not, the dialog says so and offers nothing to add or
# remove.
#
#   folders-dialog-test.sh VELMORA_EXE PROBE_EXE WORK_DIR
set -euo pipefail
exe="$(readlink -f "$1")"
probe="$(readlink -f "$2")"
work="$(readlink -f "$3")"
# shellcheck source=scripts/wine-harness.sh
. "$(dirname "$0")/../../../scripts/wine-harness.sh"
wine_require Xvfb import

wine_session "$work"

drive="$WINEPREFIX/drive_c"
mkdir -p "$drive/pics/sub"
for name in a.bmp b.gif sub/c.jpg notes.txt; do printf 'x' > "$drive/pics/$name"; done
printf '' > "$drive/windows/Velmora.LST"
setting freq 0
setting mins 60

added=0
wine "$exe" --add-folder 'C:\pics' --dark > "$work/add.out" 2> "$work/add.err" || added=$?
"$WINESERVER" -w

# The probe holds the dialog open at the end, for a screenshot of it.
probe() { # probe EXPECTED: runs the probe, with its output in $work/probe.out
  local status=0
  timeout 120 "$WINELOADER" "$probe" "$1" 2500 > "$work/probe.out" &
  local pid=$!
  wait_for 60 grep -q '^remove:' "$work/probe.out" && import -window root "$work/folders-dialog.png" 2>/dev/null
  wait "$pid" || status=$?
  return "$status"
}

wine "$exe" &
wine_track "$!"
if [ "$added" = 0 ]; then
  probe 'C:\pics: 3 pictures; dark' || fail "$(cat "$work/probe.out")"
  grep -q '^add: enabled' "$work/probe.out" || fail "Add folder... is disabled: $(cat "$work/probe.out")"
  # "For dark mode": off and disabled with nothing highlighted, the folder's
  # mark once it is, and a click takes the mark off.
  shown="$(tr -d '\r' < "$work/probe.out")"
  grep -qx 'dark: disabled unchecked' <<<"$shown" || fail "For dark mode without a selection: $shown"
  grep -qx 'dark highlighted: enabled checked' <<<"$shown" || fail "For dark mode on the dark folder: $shown"
  grep -qx 'dark clicked: enabled unchecked' <<<"$shown" || fail "For dark mode after a click: $shown"
  grep -qxF 'row clicked: C:\pics: 3 pictures' <<<"$shown" || fail "the row after the click: $shown"
else
  # No folder reader on this system yet: the refusal is the command line's,
  # and the dialog shows the same answer cleanly.
  grep -q 'folders cannot be read on this system' "$work/add.err" || fail "add-folder said: $(cat "$work/add.err")"
  probe '' || fail "$(cat "$work/probe.out")"
  grep -qx 'status: Folders cannot be read on this system.' < <(tr -d '\r' < "$work/probe.out") ||
    fail "status line: $(cat "$work/probe.out")"
  grep -q '^add: disabled' "$work/probe.out" || fail "Add folder... is enabled: $(cat "$work/probe.out")"
  ! grep -q '^row:' "$work/probe.out" || fail "rows without a folder reader: $(cat "$work/probe.out")"
fi
cat "$work/probe.out"
echo "PASS"
