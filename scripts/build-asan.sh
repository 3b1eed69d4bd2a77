#!/usr/bin/env bash
# Configures and builds the checked build in build-asan/: everything, tests and
# fuzz targets included, compiled by clang 14 with AddressSanitizer and
# UndefinedBehaviorSanitizer (see docs/checks.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh clang-14 libclang-rt-14-dev lld-14

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -O1 keeps the fuzz targets fast enough to explore; -g1 (line tables) is all a
# sanitizer report needs to name file and line, at a fraction of -g's size.
# lld links the test executables in a fraction of the time of ld.bfd.
cmake -S . -B build-asan -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
  -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld-14" -DCMAKE_SHARED_LINKER_FLAGS="-fuse-ld=lld-14" \
  -DVELLUM_FUZZ=ON "${launcher[@]}"
cmake --build build-asan --parallel "${JOBS:-$(nproc)}"
