#!/usr/bin/env bash
# Installs what is needed, builds the three programs and starts velmora.
# Only what it starts is built (no tests, fuzzers or benchmarks);
# scripts/test.sh builds everything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target velmora velsetup velmora-convert velmora_dist
exec bash scripts/start-velmora.sh build
