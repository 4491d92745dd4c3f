#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the normal
# build, the same tests under AddressSanitizer + UndefinedBehaviorSanitizer,
# and the Windows build (i686 and x86_64) with its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

# The Windows programs: the 32-bit build that ships and the 64-bit build,
# whose tests run under 64-bit Wine.
bash scripts/build-windows.sh --test
echo "All tests passed."
