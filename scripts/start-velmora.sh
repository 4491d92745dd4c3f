#!/usr/bin/env bash
# Starts the main program from the build directory given as $1. Until the
# velmora program exists, it converts a sample JPEG picture with
# velmora-convert and shows where the BMP file went.
set -euo pipefail
build="${1:-build}"
sample_dir="$(mktemp -d)"
# A 320x240 colour gradient as a plain-text PPM file, compressed with cjpeg.
awk 'BEGIN { print "P3 320 240 255"
  for (y = 0; y < 240; y++) for (x = 0; x < 320; x++) print int(x * 255 / 319), int(y * 255 / 239), 128 }' \
  > "$sample_dir/sample.ppm"
cjpeg -quality 90 -outfile "$sample_dir/sample.jpg" "$sample_dir/sample.ppm"
"$build/bin/velmora-convert" "$sample_dir/sample.jpg"
echo "velmora-convert wrote $sample_dir/sample.jpg.bmp ($(stat -c %s "$sample_dir/sample.jpg.bmp") bytes)"
