#!/usr/bin/env bash
# Installs the error-report tests' SOAP peer: the npm soap package, pinned in its
# lock file (tests/soap-server/). On a developer's machine without npm those tests
# are skipped; under CI=true they fail, and so does this step, so that a green CI
# run has run them.
set -euo pipefail
cd "$(dirname "$0")/.."
if command -v npm >/dev/null 2>&1 && command -v node >/dev/null 2>&1; then
  (cd tests/soap-server && npm ci --no-audit --no-fund --loglevel=error)
elif [ "${CI:-}" = "true" ]; then
  echo "ERROR: node and npm are needed for the web-service tests (tests/soap-server), and CI=true: stopping." >&2
  exit 1
else
  echo "npm or node not found: the error-report tests will be skipped (they need Node.js and npm, tests/soap-server)"
fi
