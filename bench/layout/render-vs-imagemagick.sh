#!/usr/bin/env bash
# End to end: the layout engine against ImageMagick covering a 3840x2160 and
# a 1920x1080 monitor from a 6000x4000 BMP (read, cover-scale, crop centred,
# write 24-bit BMPs). ImageMagick reads the picture once and makes both
# outputs in one run. Prints the best wall and CPU (user + system) times over
# interleaved runs and their ratios, then the quality of both: PSNR against
# double-precision Lanczos-3 and exact area-average resizes of the same crop.
# Usage: bench/layout/render-vs-imagemagick.sh BUILD_DIR [RUNS]
set -euo pipefail
build="${1:?usage: $0 BUILD_DIR [RUNS]}"
runs="${2:-7}"
tool="$build/bin/velmora_layout_render"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

convert -size 6000x4000 -seed 7 plasma:fractal -blur 0x0.8 -quality 92 "$work/photo.jpg"
convert "$work/photo.jpg" -type TrueColor "BMP3:$work/in.bmp"

velmora() {
  "$tool" render "$work/in.bmp" fill 3840x2160 "$work/v-big.bmp" 1920x1080 "$work/v-small.bmp"
}
magick() {
  convert "$work/in.bmp" \
    \( +clone -resize '3840x2160^' -gravity center -extent 3840x2160 -type TrueColor -write "BMP3:$work/m-big.bmp" +delete \) \
    -resize '1920x1080^' -gravity center -extent 1920x1080 -type TrueColor "BMP3:$work/m-small.bmp"
}

TIMEFORMAT='%R %U %S'
best() { sort -g | head -n 1; }
: > "$work/velmora.times"
: > "$work/magick.times"
for ((i = 0; i < runs; i++)); do
  { time velmora; } 2>> "$work/velmora.times"
  { time magick; } 2>> "$work/magick.times"
done
vw=$(awk '{print $1}' "$work/velmora.times" | best); vc=$(awk '{print $2 + $3}' "$work/velmora.times" | best)
mw=$(awk '{print $1}' "$work/magick.times" | best); mc=$(awk '{print $2 + $3}' "$work/magick.times" | best)
echo "velmora_layout_render: best wall ${vw}s, best cpu ${vc}s"
echo "ImageMagick convert:   best wall ${mw}s, best cpu ${mc}s"
awk -v vw="$vw" -v mw="$mw" -v vc="$vc" -v mc="$mc" \
  'BEGIN { printf "speed-up (ImageMagick / velmora): wall %.2fx, cpu %.2fx\n", mw / vw, mc / vc }'

for size in big:3840x2160 small:1920x1080; do
  name=${size%%:*}; dims=${size#*:}
  for filter in lanczos area; do
    "$tool" reference "$filter" "$work/in.bmp" "$dims" "$work/ref-$filter-$name.bmp"
    printf '%-6s %s vs %-8s reference: velmora %s dB, ImageMagick %s dB\n' "$name" "$dims" "$filter" \
      "$("$tool" psnr "$work/v-$name.bmp" "$work/ref-$filter-$name.bmp")" \
      "$("$tool" psnr "$work/m-$name.bmp" "$work/ref-$filter-$name.bmp")"
  done
done
