#!/usr/bin/env bash
# Installs the error-report tests' SOAP peer: the npm soap package, pinned in its
# lock file (tests/soap-server/). Those tests cannot start their peer without it.
set -euo pipefail
cd "$(dirname "$0")/.."
if command -v npm >/dev/null 2>&1; then
  (cd tests/soap-server && npm ci --no-audit --no-fund --loglevel=error)
else
  echo "npm not found: the error-report tests need Node.js and npm (tests/soap-server)"
fi
