#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages), then configures and builds
# vellum into build/, laying out the ready program folder build/program/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh

# The SOAP peer of the error-report tests (tests/soap-server/).
if [ "${BUILD_TESTING:-ON}" != "OFF" ]; then
  bash scripts/test-peers.sh
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DBUILD_TESTING="${BUILD_TESTING:-ON}" -DVELLUM_BENCHMARKS="${VELLUM_BENCHMARKS:-OFF}"
cmake --build build --parallel "${JOBS:-$(nproc)}"
echo "The program folder is $(pwd)/build/program"
