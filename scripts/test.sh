#!/usr/bin/env bash
# The test command. Builds the program with gcc in build/ (warnings are errors),
# then the checked build in build-asan/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, tests and fuzz targets included) and runs the whole
# test suite there, headless. The fuzz targets' seeds and regression inputs run as
# tests too; scripts/fuzz.sh fuzzes them for longer.
set -euo pipefail
cd "$(dirname "$0")/.."
phase() { echo "== $1: $(( SECONDS - ${2:-0} )) s"; }
start=$SECONDS
BUILD_TESTING=OFF bash scripts/setup.sh
phase "program built with gcc" "$start"
bash scripts/test-peers.sh
bash scripts/sanitize.sh
phase "test command done" "$start"
