#!/usr/bin/env bash
# Runs velmora on a real desktop with two monitors of unequal size and judges
# every placement and monitors mode at the pixel.
#
#   bash scripts/real-desktops.sh [BUILD] DESKTOP [OUT]
#
# DESKTOP is one of: x11root xfce lxde lxqt mate cinnamon gnome kde.
# An X.Org server with the dummy video driver (packages xserver-xorg-core and
# xserver-xorg-video-dummy) gets two outputs, 1920x1080 and 1280x1024 beside
# it, so the desktop sees two real RandR outputs (GTK and Qt take monitors
# made with `xrandr --setmonitor` on Xvfb as one). The desktop's own program
# draws the background: xfdesktop, pcmanfm, pcmanfm-qt, caja,
# Cinnamon's shell, gnome-flashback or plasmashell.
#
# For each monitors mode (same, each, span) and placement, velmora is told
# the choice, the root window is taken with `import -window root`, and each
# monitor's part is compared with what ImageMagick makes of the two test
# pictures for every placement (black bars): the best match is printed with
# the share of pixels that differ. Then the defaults (desktop, same) come
# back and the desktop's own settings are compared with those it had before.
#
# Debian packages: xserver-xorg-core xserver-xorg-video-dummy openbox trayer
# xdotool x11-utils x11-xserver-utils imagemagick dbus, and for the desktops
# xfdesktop4 xfconf, pcmanfm, pcmanfm-qt, caja, cinnamon, gnome-flashback,
# plasma-workspace (none of them is needed to build or test velmora).
#
# Xorg needs the right to start a server: root, or Xorg.wrap's
# allowed_users=anybody. The display is $VELMORA_REAL_DISPLAY (default :40).
# Everything the run makes is in OUT (default: a new folder in /tmp); the
# screenshots stay there.
set -uo pipefail

if [ $# -ge 2 ] && [ -d "$1" ]; then
  build="$(cd "$1" && pwd)"
  shift
else
  build="$(pwd)/build"
fi
desktop="${1:?desktop: x11root xfce lxde lxqt mate cinnamon gnome kde}"
out="${2:-$(mktemp -d "${TMPDIR:-/tmp}/velmora-real-$desktop.XXXXXX")}"
display="${VELMORA_REAL_DISPLAY:-:40}"
program="$build/bin/velmora"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

need() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "real-desktops: '$tool' is missing" >&2
      exit 2
    fi
  done
}
need Xorg xrandr import convert compare xprop xdotool dbus-daemon trayer openbox
[ -x "$program" ] || { echo "real-desktops: $program is missing; build first" >&2; exit 2; }
[ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
  { echo "real-desktops: the dummy video driver is missing (xserver-xorg-video-dummy)" >&2; exit 2; }

case "$desktop" in
  x11root) current="" ;;
  xfce) current="XFCE"; need xfdesktop xfconf-query ;;
  lxde) current="LXDE"; need pcmanfm ;;
  lxqt) current="LXQt"; need pcmanfm-qt ;;
  mate) current="MATE"; need caja gsettings ;;
  cinnamon) current="X-Cinnamon"; need cinnamon gsettings ;;
  gnome) current="GNOME-Flashback:GNOME"; need gnome-flashback gsettings ;;
  kde) current="KDE"; need plasmashell kreadconfig5 ;;
  *) echo "real-desktops: unknown desktop '$desktop'" >&2; exit 2 ;;
esac

pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap "exit 130" INT TERM

# --- the X server with two outputs --------------------------------------
mkdir -p "$out/xorg.d"
cat >"$out/xorg.conf" <<'EOF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
  Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3200 1080
    Modes "1920x1080"
  EndSubSection
EndSection
EOF
Xorg "$display" -config "$out/xorg.conf" -configdir "$out/xorg.d" -logfile "$out/xorg.log" \
  -noreset -nolisten tcp >"$out/xorg.out" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
xprop -root >/dev/null 2>&1 || { echo "real-desktops: Xorg did not start (see $out/xorg.log)" >&2; exit 1; }
xrandr --addmode DUMMY1 1280x1024
layout() {
  xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 --primary --output DUMMY1 --mode 1280x1024 --pos 1920x0
}
layout
xrandr --listmonitors >"$out/monitors.txt"

# Monitor rectangles as W H X Y, and the box around them.
monitors=("1920 1080 0 0" "1280 1024 1920 0")
box_w=3200
box_h=1080

# --- a private session ----------------------------------------------------
home="$out/home"
mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$out/runtime" "$out/pictures"
chmod 700 "$out/runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$out/runtime" XDG_SESSION_TYPE=x11
unset WAYLAND_DISPLAY SWAYSOCK XDG_SESSION_DESKTOP DESKTOP_SESSION
if [ -n "$current" ]; then export XDG_CURRENT_DESKTOP="$current"; else unset XDG_CURRENT_DESKTOP; fi
bus="$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --address="unix:path=$out/runtime/bus")"
export DBUS_SESSION_BUS_ADDRESS="$(echo "$bus" | sed -n 1p)"
pids+=("$(echo "$bus" | sed -n 2p)")

# --- the test pictures ------------------------------------------------------
# Unequal quarters, a frame and a marker off the centre, so that each
# placement (and each crop of a span) looks different from every other.
convert -size 800x600 xc:'#d02020' \
  -fill '#2040d0' -draw 'rectangle 400,0 799,299' -fill '#20b040' -draw 'rectangle 0,300 399,599' \
  -fill '#e0c020' -draw 'rectangle 400,300 799,599' -fill '#20d0d0' -draw 'rectangle 100,80 219,179' \
  -fill none -stroke white -strokewidth 40 -draw 'rectangle 20,20 779,579' \
  -type TrueColor "BMP3:$out/pictures/a.bmp"
convert -size 600x900 xc:'#e07010' \
  -fill '#8020a0' -draw 'rectangle 300,0 599,449' -fill '#10a0a0' -draw 'rectangle 0,450 299,899' \
  -fill '#f0f0f0' -draw 'rectangle 300,450 599,899' -fill '#a0e020' -draw 'rectangle 60,700 179,819' \
  -fill none -stroke '#ff00ff' -strokewidth 40 -draw 'rectangle 20,20 579,879' \
  -type TrueColor "BMP3:$out/pictures/b.bmp"

setting() { printf '[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\%s]\n@="%s"\n\n' "$1" "$2"; }
mkdir -p "$XDG_DATA_HOME/velmora" "$XDG_CONFIG_HOME/velmora"
printf '%s\r\n%s\r\n' "$out/pictures/a.bmp" "$out/pictures/b.bmp" >"$XDG_DATA_HOME/velmora/Velmora.LST"
{
  echo "REGEDIT4"
  echo
  setting ver 3.0
  setting pick 1
  setting freq 2
  setting mins 30.00
  setting lastindex 2
  setting day 01/01/20
  setting placement desktop
  setting monitors same
} >"$XDG_CONFIG_HOME/velmora/registry.reg"

# --- what ImageMagick makes of each picture and placement -------------------
cand="$out/candidates"
mkdir -p "$cand"
place() { # picture placement W H -> PNG on stdout
  local picture="$1" placement="$2" w="$3" h="$4"
  case "$placement" in
    centre) convert -size "${w}x${h}" xc:black "$picture" -gravity center -composite png:- ;;
    tile) convert -size "${w}x${h}" "tile:$picture" png:- ;;
    stretch) convert "$picture" -resize "${w}x${h}!" png:- ;;
    fit) convert "$picture" -resize "${w}x${h}" -background black -gravity center -extent "${w}x${h}" png:- ;;
    fill) convert "$picture" -resize "${w}x${h}^" -gravity center -extent "${w}x${h}" png:- ;;
  esac
}
placements=(centre tile stretch fit fill)
# The desktops draw their icons in a column at the first monitor's left,
# and Plasma and Cinnamon a panel along its bottom: those strips are left
# out of every comparison.
mask=()
mask_for() {
  mask=(-fill '#ff00ff')
  [ "$1" = 0 ] && mask+=(-draw 'rectangle 0,0 199,1079' -draw 'rectangle 0,1030 1919,1079')
}
for p in a b; do
  for placement in "${placements[@]}"; do
    place "$out/pictures/$p.bmp" "$placement" "$box_w" "$box_h" >"$cand/span-$p-$placement.png"
    for m in 0 1; do
      read -r w h x y <<<"${monitors[m]}"
      mask_for "$m"
      place "$out/pictures/$p.bmp" "$placement" "$w" "$h" | convert - "${mask[@]}" "$cand/m$m-own-$p-$placement.png"
      convert "$cand/span-$p-$placement.png" -crop "${w}x${h}+${x}+${y}" +repage "${mask[@]}" \
        "$cand/m$m-span-$p-$placement.png"
    done
  done
done

# Share of differing pixels, in tenths of a percent.
differs() { # A B W H
  local ae
  ae="$(compare -metric AE -fuzz 12% "$1" "$2" null: 2>&1 | awk '{print int($1)}')"
  echo $((ae * 1000 / ($3 * $4)))
}

# The inner rectangle of a fitted picture: W H X Y.
fitted_rect() { # picture-w picture-h monitor-w monitor-h
  awk -v pw="$1" -v ph="$2" -v w="$3" -v h="$4" 'BEGIN {
    s = w / pw; if (h / ph < s) s = h / ph
    iw = int(pw * s + 0.5); ih = int(ph * s + 0.5)
    printf "%d %d %d %d\n", iw, ih, int((w - iw) / 2), int((h - ih) / 2) }'
}

# Judges one screenshot; prints one table row, returns 1 when a monitor
# shows something else than expected.
judge() { # shot mode placement
  local shot="$1" mode="$2" placement="$3" m w h x y part best bestd d c row="" bad=0
  for m in 0 1; do
    read -r w h x y <<<"${monitors[m]}"
    part="$out/shots/$mode-$placement-m$m.png"
    mask_for "$m"
    convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage "${mask[@]}" "$part"
    local picture=a scope=own want
    [ "$mode" = each ] && [ "$m" = 1 ] && picture=b
    [ "$mode" = span ] && scope=span
    want="$placement"
    if [ "$placement" = desktop ]; then want=fill; fi
    if [ "$placement" = blur ]; then
      # The fitted picture in the middle, its bars anything but black.
      local pw=800 ph=600 fw fh fx fy
      [ "$picture" = b ] && pw=600 ph=900
      if [ "$scope" = span ]; then
        read -r fw fh fx fy <<<"$(fitted_rect "$pw" "$ph" "$box_w" "$box_h")"
        convert "$cand/span-$picture-fit.png" -crop "${w}x${h}+${x}+${y}" +repage "${mask[@]}" \
          "$out/shots/blur-ref.png"
        fx=$((fx - x))
      else
        read -r fw fh fx fy <<<"$(fitted_rect "$pw" "$ph" "$w" "$h")"
        cp "$cand/m$m-own-$picture-fit.png" "$out/shots/blur-ref.png"
      fi
      # Keep the part of the fitted rectangle that lies on this monitor.
      local l=$((fx < 0 ? 0 : fx)) r=$((fx + fw > w ? w : fx + fw))
      if [ "$r" -le "$l" ]; then
        d=0
      else
        convert "$part" -crop "$((r - l))x${fh}+${l}+${fy}" +repage "$out/shots/blur-a.png"
        convert "$out/shots/blur-ref.png" -crop "$((r - l))x${fh}+${l}+${fy}" +repage "$out/shots/blur-b.png"
        d="$(differs "$out/shots/blur-a.png" "$out/shots/blur-b.png" "$((r - l))" "$fh")"
      fi
      local bar
      bar="$(convert "$part" -crop 8x8+2+2 +repage -scale 1x1! -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)"
      row+=" | M$((m + 1)): blur-$picture inner $((d / 10)).$((d % 10))% corner $bar"
      [ "$d" -le 20 ] || bad=1
      continue
    fi
    # The expected picture first; the best of all only when it is not that.
    best="$scope-$picture-$want"
    bestd="$(differs "$part" "$cand/m$m-$best.png" "$w" "$h")"
    if [ "$bestd" -gt 20 ]; then
      for c in "$cand"/m$m-*.png; do
        d="$(differs "$part" "$c" "$w" "$h")"
        if [ "$d" -lt "$bestd" ]; then bestd="$d"; best="$(basename "$c" .png)"; best="${best#m$m-}"; fi
      done
    fi
    row+=" | M$((m + 1)): $best $((bestd / 10)).$((bestd % 10))%"
    if [ "$placement" != desktop ] || [ "$mode" != same ]; then
      [ "$best" = "$scope-$picture-$want" ] && [ "$bestd" -le 20 ] || bad=1
    fi
  done
  local verdict=ok
  [ "$bad" = 0 ] || verdict=WRONG
  [ "$placement" = desktop ] && [ "$mode" = same ] && verdict="(desktop's own)"
  echo "| $desktop | $mode | $placement$row | $verdict |"
  return "$bad"
}

# Waits until two screenshots a second apart are the same, then keeps it.
settle() { # name
  local previous="" now i
  mkdir -p "$out/shots"
  for i in $(seq 20); do
    sleep 1
    # The window manager may have put the tray back where it first stood.
    [ -n "${panel:-}" ] && xdotool windowmove "$panel" $((box_w - 60)) $((box_h - 40)) 2>/dev/null
    import -window root "$out/shots/$1.png" 2>/dev/null || continue
    now="$(convert "$out/shots/$1.png" -scale 200x68! rgb:- | md5sum)"
    [ "$now" = "$previous" ] && return 0
    previous="$now"
  done
}

# --- the desktop's own settings --------------------------------------------
own_settings() {
  case "$desktop" in
    xfce) xfconf-query -c xfce4-desktop -lv 2>/dev/null | grep -v -E '/(last-image|image-path)\b' ;;
    lxde) for f in "$XDG_CONFIG_HOME"/pcmanfm/LXDE/desktop-items-*.conf; do
            [ -e "$f" ] && grep -H -E '^(wallpaper_mode|desktop_bg|wallpaper_common)=' "$f"
          done ;;
    lxqt) grep -H -E '^(WallpaperMode|BgColor)=' "$XDG_CONFIG_HOME"/pcmanfm-qt/lxqt/settings.conf 2>/dev/null ;;
    mate) for k in picture-options primary-color secondary-color color-shading-type; do
            echo "$k $(gsettings get org.mate.background "$k")"; done ;;
    cinnamon) for k in picture-options primary-color secondary-color color-shading-type; do
                echo "$k $(gsettings get org.cinnamon.desktop.background "$k")"; done ;;
    gnome) for k in picture-options primary-color secondary-color color-shading-type; do
             echo "$k $(gsettings get org.gnome.desktop.background "$k")"; done ;;
    kde) grep -E '^(FillMode|\[Containments)' "$XDG_CONFIG_HOME/plasma-org.kde.plasma.desktop-appletsrc" 2>/dev/null ;;
    x11root) ;; # the root window has no settings of its own
  esac
}

# --- the desktop --------------------------------------------------------------
start() { "$@" >>"$out/desktop.log" 2>&1 & pids+=($!); }
# A window manager, as in a session (xfdesktop waits for one before it
# draws); Cinnamon's is its shell, which draws the background as well.
if [ "$desktop" = cinnamon ]; then start cinnamon --replace; else start openbox; fi
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
case "$desktop" in
  xfce) start xfdesktop ;;
  lxde) start pcmanfm --desktop --profile LXDE ;;
  lxqt) start pcmanfm-qt --desktop --profile=lxqt ;;
  mate) start caja -n --force-desktop ;;
  cinnamon) ;;
  gnome)
    gsettings set org.gnome.gnome-flashback desktop true 2>/dev/null
    start gnome-flashback ;;
  kde) start plasmashell ;;
esac
settle before-desktop
# gnome-flashback's display configuration gives each output its preferred
# mode when it starts (here the dummy driver's first, 1920x1080): the
# layout is laid again.
layout
own_settings >"$out/own-before.txt"

# A tray in the corner that no monitor shows (below the smaller monitor),
# so that velmora's window hides as it does on a desktop with a panel.
start trayer --edge bottom --align right --widthtype pixel --width 60 --heighttype pixel --height 40 \
  --SetDockType true --transparent false
for _ in $(seq 50); do
  panel="$(xdotool search --name '^panel$' 2>/dev/null | tail -1)"
  if [ -n "$panel" ]; then
    xdotool windowmove "$panel" $((box_w - 60)) $((box_h - 40))
    xdotool getwindowgeometry "$panel" | grep -q "Position: $((box_w - 60)),$((box_h - 40))" && break
  fi
  sleep 0.2
done
start "$program"
for _ in $(seq 100); do "$program" --status >/dev/null 2>&1 && break; sleep 0.1; done
"$program" --status >"$out/status.txt" 2>&1
settle first
own_settings >"$out/own-first.txt"

# VELMORA_REAL_HOLD=SECONDS keeps the session for a look by hand before the
# run (its environment is in OUT/session.env).
if [ -n "${VELMORA_REAL_HOLD:-}" ]; then
  export -p >"$out/session.env"
  echo "real-desktops: holding the session for $VELMORA_REAL_HOLD s (. $out/session.env)"
  sleep "$VELMORA_REAL_HOLD" &
  wait $!
fi

rows="$out/table.md"
echo "| desktop | monitors | placement | monitor 1 | monitor 2 | result |" >"$rows"
echo "|---|---|---|---|---|---|" >>"$rows"
wrong=0
for mode in same each span; do
  "$program" --monitors "$mode" >/dev/null
  for placement in desktop centre tile stretch fit fill blur; do
    "$program" --placement "$placement" >/dev/null
    settle "$mode-$placement"
    judge "$out/shots/$mode-$placement.png" "$mode" "$placement" | tee -a "$rows" || wrong=$((wrong + 1))
  done
done

"$program" --monitors same >/dev/null
"$program" --placement desktop >/dev/null
settle back
judge "$out/shots/back.png" same desktop >/dev/null
own_settings >"$out/own-back.txt"
# The baseline is what the desktop had once velmora first showed a picture
# with the defaults (which changes nothing but the picture; some desktops
# write their defaults out only once they show one).
if diff "$out/own-first.txt" "$out/own-back.txt" >"$out/own.diff"; then
  echo "round trip to the defaults: the desktop's own settings are back" | tee -a "$rows"
else
  echo "round trip to the defaults: the desktop's own settings differ:" | tee -a "$rows"
  cat "$out/own.diff" | tee -a "$rows"
  wrong=$((wrong + 1))
fi
"$program" --quit >/dev/null 2>&1
echo "real-desktops: $wrong wrong; table in $rows, screenshots in $out/shots"
[ "$wrong" = 0 ]
