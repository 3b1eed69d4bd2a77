#!/usr/bin/env bash
# Sets up and builds vellum, then starts it on the demo question bank.
# Extra arguments go to the program (e.g. --program-dir FOLDER).
set -euo pipefail
cd "$(dirname "$0")/.."
# The program and its tools only; the test command builds the tests.
BUILD_TESTING=OFF bash scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting vellum on a virtual X display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/program/vellum "$@"
fi
exec build/program/vellum "$@"
