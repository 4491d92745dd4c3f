#!/usr/bin/env bash
# End to end: velmora-convert against `djpeg -bmp` turning a 3000x2000 JPEG
# into a 24-bit BMP file. Prints the best wall and CPU (user + system) time
# of each over a number of interleaved runs, and the ratios.
# Usage: bench/codecs/convert-vs-djpeg.sh BUILD_DIR [RUNS]
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR [RUNS]}"
runs="${2:-15}"
convert_tool="$build/bin/velmora-convert"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

convert -size 3000x2000 -seed 7 plasma:fractal -quality 90 "$work/photo.jpg"

TIMEFORMAT='%R %U %S'
best() { sort -g | head -n 1; }
: > "$work/velmora.times"
: > "$work/djpeg.times"
for ((i = 0; i < runs; i++)); do
  { time "$convert_tool" -o "$work/velmora.bmp" "$work/photo.jpg"; } 2>> "$work/velmora.times"
  { time djpeg -bmp -outfile "$work/djpeg.bmp" "$work/photo.jpg"; } 2>> "$work/djpeg.times"
done
cmp -s "$work/velmora.bmp" "$work/djpeg.bmp" && echo "outputs identical" || echo "outputs differ"

vw=$(awk '{print $1}' "$work/velmora.times" | best); vc=$(awk '{print $2 + $3}' "$work/velmora.times" | best)
dw=$(awk '{print $1}' "$work/djpeg.times" | best); dc=$(awk '{print $2 + $3}' "$work/djpeg.times" | best)
echo "velmora-convert: best wall ${vw}s, best cpu ${vc}s"
echo "djpeg -bmp:      best wall ${dw}s, best cpu ${dc}s"
awk -v vw="$vw" -v dw="$dw" -v vc="$vc" -v dc="$dc" \
  'BEGIN { printf "speed-up (djpeg / velmora-convert): wall %.2fx, cpu %.2fx\n", dw / vw, dc / vc }'
