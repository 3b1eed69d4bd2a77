#!/usr/bin/env bash
# The checked build (build-asan/) and the whole test suite under AddressSanitizer
# and UndefinedBehaviorSanitizer; the fuzz targets' seeds and regression inputs
# run as tests too. A sanitizer report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
bash scripts/build-asan.sh
echo "== checked build: $(( SECONDS - start )) s"
source scripts/sanitizer-env.sh
start=$SECONDS
# The tests drive the real web engine; a virtual X display is there for the ones
# that open real windows, the others render offscreen.
xvfb-run -a -s "-screen 0 1600x1000x24" \
  ctest --test-dir build-asan --output-on-failure --parallel "${JOBS:-2}" --timeout 900
echo "== test suite: $(( SECONDS - start )) s"
