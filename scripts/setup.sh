#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages), then configures and builds
# vellum into build/, laying out the ready program folder build/program/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh

# The SOAP peer of the error-report tests: the npm soap package, pinned in its
# lock file. On a developer's machine without npm those tests are skipped; under
# CI=true they fail, and so does this step, so that a green CI run has run them.
if [ "${BUILD_TESTING:-ON}" = "OFF" ]; then
  : # the program alone needs no test peer
elif command -v npm >/dev/null 2>&1 && command -v node >/dev/null 2>&1; then
  (cd tests/soap-server && npm ci --no-audit --no-fund --loglevel=error)
elif [ "${CI:-}" = "true" ]; then
  echo "ERROR: node and npm are needed for the web-service tests (tests/soap-server), and CI=true: stopping." >&2
  exit 1
else
  echo "npm or node not found: the error-report tests will be skipped (they need Node.js and npm, tests/soap-server)"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DBUILD_TESTING="${BUILD_TESTING:-ON}" -DVELLUM_BENCHMARKS="${VELLUM_BENCHMARKS:-OFF}"
cmake --build build --parallel "${JOBS:-$(nproc)}"
echo "The program folder is $(pwd)/build/program"
