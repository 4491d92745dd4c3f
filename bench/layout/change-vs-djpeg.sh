#!/usr/bin/env bash
# End to end: the change to a folder picture (velmora_layout_render change:
# the JPEG decoded no larger than the monitors need, rendered with Fill for
# each monitor and written as a new set of rendered files) against `djpeg`
# decoding the same file at full size (to /dev/null, and as a BMP file).
# Prints the best CPU time (user + system) of each over interleaved runs and
# the ratios, for a 3840x2160 plus a 1920x1080 monitor and for a 1920x1080
# monitor alone. Skips without djpeg (Debian: libjpeg-turbo-progs).
# Usage: bench/layout/change-vs-djpeg.sh BUILD_DIR [RUNS] [PHOTO.jpg]
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR [RUNS] [PHOTO.jpg]}"
runs="${2:-9}"
render="$build/bin/velmora_layout_render"
if ! command -v djpeg > /dev/null; then
  echo "skipped: djpeg is not installed (Debian package libjpeg-turbo-progs)"
  exit 0
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
photo="${3:-}"
if [ -z "$photo" ]; then
  # 24 megapixels of photo-like shading and grain.
  photo="$work/photo.jpg"
  convert -size 6000x4000 -seed 7 plasma:fractal -blur 0x1 -attenuate 0.2 +noise Gaussian \
    -quality 92 -sampling-factor 2x2 "$photo"
fi

TIMEFORMAT='%U %S'
best() { awk '{print $1 + $2}' "$1" | sort -g | head -n 1; }
measure() { # label, then the monitors
  local label="$1"; shift
  : > "$work/change.times"; : > "$work/djpeg.times"; : > "$work/djpeg-bmp.times"
  for ((i = 0; i < runs; i++)); do
    { time "$render" change "$photo" fill "$work/cache" "$@"; } 2>> "$work/change.times"
    { time djpeg -outfile /dev/null "$photo"; } 2>> "$work/djpeg.times"
    { time djpeg -bmp -outfile "$work/djpeg.bmp" "$photo"; } 2>> "$work/djpeg-bmp.times"
  done
  local c d b
  c=$(best "$work/change.times"); d=$(best "$work/djpeg.times"); b=$(best "$work/djpeg-bmp.times")
  awk -v l="$label" -v c="$c" -v d="$d" -v b="$b" 'BEGIN {
    printf "%s: change %.3fs cpu; djpeg %.3fs (%.2fx), djpeg -bmp to a file %.3fs (%.2fx)\n", l, c, d, c / d, b, c / b }'
}
measure "3840x2160 + 1920x1080" 3840x2160 1920x1080+3840+0
measure "1920x1080" 1920x1080
