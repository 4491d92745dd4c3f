#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the normal
# build, the same tests under AddressSanitizer + UndefinedBehaviorSanitizer,
# and the Windows compile check of the portable core.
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

cmake -S . -B build-mingw -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
      -DVELMORA_CORE_ONLY=ON -DVELMORA_WITH_JPEG=OFF
cmake --build build-mingw -j"$jobs"
echo "All tests passed."
