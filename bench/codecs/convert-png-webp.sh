#!/usr/bin/env bash
# End to end: velmora-convert turning a 6000x4000 photo-like picture into a
# 24-bit BMP file, as PNG against a plain libpng program (and a libspng one,
# the other library considered), and as lossy and lossless WebP against
# `dwebp -bmp`. Prints the median CPU time (user + system) of each over a
# number of interleaved runs, and the ratios.
# Usage: bench/codecs/convert-png-webp.sh BUILD_DIR [RUNS]
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR [RUNS]}"
runs="${2:-11}"
here="$(cd "$(dirname "$0")" && pwd)"
convert_tool="$(cd "$build" && pwd)/bin/velmora-convert"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cc -O2 -o "$work/png-to-bmp-libpng" "$here/png-to-bmp-libpng.c" -lpng
have_spng=0
if cc -O2 -o "$work/png-to-bmp-spng" "$here/png-to-bmp-spng.c" -lspng 2>/dev/null; then have_spng=1; fi
convert -size 6000x4000 -seed 7 plasma:fractal -depth 8 "$work/photo.png"
cwebp -quiet -q 90 -o "$work/lossy.webp" "$work/photo.png"
cwebp -quiet -lossless -z 1 -o "$work/lossless.webp" "$work/photo.png"

TIMEFORMAT='%U %S'
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
timed() { # NAME COMMAND...: appends the CPU time of one run to NAME.times
  local name="$1"
  shift
  { time "$@" >/dev/null 2>&1; } 2> "$work/time.txt"
  awk '{ print $1 + $2 }' "$work/time.txt" >> "$work/$name.times"
}
for ((i = 0; i < runs; i++)); do
  timed velmora-png "$convert_tool" -o "$work/v.bmp" "$work/photo.png"
  timed libpng "$work/png-to-bmp-libpng" "$work/photo.png" "$work/l.bmp"
  [ "$have_spng" = 1 ] && timed libspng "$work/png-to-bmp-spng" "$work/photo.png" "$work/s.bmp"
  timed velmora-lossy "$convert_tool" -o "$work/v.bmp" "$work/lossy.webp"
  timed dwebp-lossy dwebp -quiet -bmp -o "$work/d.bmp" "$work/lossy.webp"
  timed velmora-lossless "$convert_tool" -o "$work/v.bmp" "$work/lossless.webp"
  timed dwebp-lossless dwebp -quiet -bmp -o "$work/d.bmp" "$work/lossless.webp"
done
"$convert_tool" -o "$work/v.bmp" "$work/photo.png"
cmp -s <(tail -c +55 "$work/v.bmp") <(tail -c +55 "$work/l.bmp") && echo "PNG: pixels identical to libpng's" ||
  echo "PNG: pixels differ from libpng's"

m() { median < "$work/$1.times"; }
report() { # LABEL OURS THEIRS
  awk -v label="$1" -v ours="$(m "$2")" -v theirs="$(m "$3")" -v name="$3" \
    'BEGIN { printf "%-14s velmora-convert %.3fs, %s %.3fs: %.2fx\n", label, ours, name, theirs, theirs / ours }'
}
echo "median CPU time of $runs runs (user + system):"
report "PNG" velmora-png libpng
[ "$have_spng" = 1 ] && report "PNG" velmora-png libspng
report "WebP lossy" velmora-lossy dwebp-lossy
report "WebP lossless" velmora-lossless dwebp-lossless
