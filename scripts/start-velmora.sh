#!/usr/bin/env bash
# Starts velmora from the build directory given as $1 (default: build).
#
# On a desktop ($DISPLAY or $WAYLAND_DISPLAY set) it starts the program,
# which lives in the notification area from then on.
#
# Without a display it shows the main job on a private virtual desktop: an
# X server (Xvfb), a window manager (openbox) and a tray host (trayer), with
# private XDG folders so nothing of the user's is touched. A few sample
# pictures go into the image list, velmora changes the wallpaper once on its
# minutes schedule, a screenshot of that desktop is saved as a PNG, and
# everything is stopped again.
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
program="$build/bin/velmora"
if [ ! -x "$program" ]; then
  echo "start-velmora: $program is missing; build first" >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

for tool in Xvfb xprop xdotool import; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "start-velmora: no display, and '$tool' for a virtual one is missing (bash scripts/install-deps.sh)" >&2
    exit 1
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/velmora-demo.XXXXXX")"
# The logs stay in the build folder: the private desktop's folder goes away
# when the script ends, and a failure message must name files that exist.
logs="$build/velmora-demo-logs"
rm -rf "$logs"
mkdir -p "$logs"
pids=()
cleanup() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid="${pids[i]}"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# ------------------------------------------------------------ the desktop
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$logs/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "start-velmora: the virtual X server did not start (see $logs/xvfb.log)" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE DESKTOP_SESSION SWAYSOCK QT_QPA_PLATFORM
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
# No session bus: the tray icon docks through XEmbed and no bus daemon is
# started on our behalf.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/velmora" "$XDG_DATA_HOME/velmora" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

if command -v openbox >/dev/null 2>&1; then
  openbox >"$logs/openbox.log" 2>&1 &
  pids+=($!)
fi
if command -v trayer >/dev/null 2>&1; then
  trayer --edge bottom --align right --widthtype pixel --width 160 --height 28 \
    --tint 0x303040 --transparent true --alpha 0 >"$logs/trayer.log" 2>&1 &
  pids+=($!)
fi
sleep 1

# ------------------------------------------------------- sample pictures
# Three 1024x768 pictures as 24-bit BMP files (the list holds bitmaps).
pictures="$work/pictures"
mkdir -p "$pictures"
make_picture() { # name, then an awk expression for r, g and b of pixel x, y
  awk -v W=1024 -v H=768 "BEGIN { printf \"P3 %d %d 255\\n\", W, H
    for (y = 0; y < H; y++) for (x = 0; x < W; x++) { $2; printf \"%d %d %d\\n\", r, g, b } }" \
    >"$pictures/$1.ppm"
  convert "$pictures/$1.ppm" -type TrueColor "BMP3:$pictures/$1.bmp"
  rm -f "$pictures/$1.ppm"
}
make_picture dusk  'r = 40 + 200 * y / H; g = 30 + 90 * y / H; b = 120 - 60 * y / H'
make_picture sea   'r = 10 + 30 * y / H; g = 90 + 100 * y / H + 20 * sin(x / 40); b = 160 + 80 * y / H'
make_picture moss  'r = 30 + 60 * (x / W); g = 110 + 100 * (y / H); b = 50 + 30 * cos(y / 50)'

list="$XDG_DATA_HOME/velmora/Velmora.LST"
: >"$list"
for name in dusk sea moss; do
  printf '%s\r\n' "$pictures/$name.bmp" >>"$list"
done

# In list order, every 0.1 minutes (6 seconds).
setting() { printf '[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\%s]\n@="%s"\n\n' "$1" "$2"; }
{
  printf 'REGEDIT4\n\n'
  setting ver 3.0
  setting pick 1
  setting freq 0
  setting mins 0.1
  setting lastindex 1
  setting day "$(date +%m/%d/%y)"
} >"$XDG_CONFIG_HOME/velmora/registry.reg"

# ---------------------------------------------------------------- the run
"$program" >"$logs/velmora.log" 2>&1 &
velmora_pid=$!
pids+=("$velmora_pid")

rotated=""
for _ in $(seq 200); do
  if xprop -root _XROOTPMAP_ID 2>/dev/null | grep -q 'pixmap id'; then
    rotated=yes
    break
  fi
  sleep 0.2
done
if [ -z "$rotated" ]; then
  echo "start-velmora: no wallpaper change within 40 seconds (see $logs/velmora.log)" >&2
  exit 1
fi
sleep 1

# Bring the window back with a double click on the tray icon, as a user would.
icon="$(xdotool search --classname velmora 2>/dev/null | while read -r id; do
  if xwininfo -id "$id" 2>/dev/null | grep -q 'Width: 2[0-9]$'; then echo "$id"; fi
done | head -n1)"
if [ -n "$icon" ]; then
  xdotool mousemove --window "$icon" 10 10 click --repeat 2 --delay 100 1 || true
  sleep 1
fi

shot="$build/velmora-desktop.png"
import -window root "$shot"
index="$(grep -A1 'lastindex\]' "$XDG_CONFIG_HOME/velmora/registry.reg" | sed -n 's/^@="\(.*\)"/\1/p')"
picture="$(sed -n "${index:-1}p" "$list" | tr -d '\r')"
echo "velmora ran on a virtual desktop and made picture $index of its list, $(basename "$picture"), the wallpaper."
echo "Screenshot of that desktop: $shot"
echo "Logs of that run: $logs"
