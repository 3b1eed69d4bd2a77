#!/usr/bin/env bash
# Sets up and builds vellum, then runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The tests drive the real web engine; a virtual X display is there for the ones
# that open real windows, the others render offscreen.
xvfb-run -a -s "-screen 0 1600x1000x24" \
  ctest --test-dir build --output-on-failure --parallel "${JOBS:-2}" --timeout 900
