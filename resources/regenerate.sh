#!/usr/bin/env bash
# Redraws the pictures in resources/images from resources/generator.
# Usage: bash resources/regenerate.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target velmora-make-resources
"$build/bin/velmora-make-resources" "$root/resources/images"
