#!/usr/bin/env bash
# The libraries the pages load are pinned in pages/vendor/package-lock.json and
# kept, as shipped files, in pages/Template/js/vendor/ (the program fetches nothing
# at run time, and a build needs no network). After a change of the pinned version:
#   scripts/update-page-vendor.sh
# installs exactly the locked versions and copies the files the pages use.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root/pages/vendor"
npm ci --no-audit --no-fund --loglevel=error
dest="$root/pages/Template/js/vendor"
mkdir -p "$dest"
cp node_modules/chart.js/dist/chart.umd.js "$dest/chart.umd.js"
cp node_modules/chart.js/LICENSE.md "$dest/chart.js.LICENSE.md"
echo "chart.js $(node -p "require('./node_modules/chart.js/package.json').version") copied to $dest"
