#!/usr/bin/env bash
# Installs what is missing, builds, prepares the working directory run/ like
# a fresh installation (catalogues, readme.doc and the high-voltage marker
# highvolt.doc) and starts the program there. Files already in run/ (saved
# designs, part lists, a deleted marker) are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DAV_BUILD_TESTS=OFF -DAV_BUILD_BENCH=OFF
mkdir -p run
if [ ! -e run/.prepared ]; then
  cp -n data/* run/
  touch run/.prepared
fi
for f in data/*.cmp data/readme.doc; do cp -n "$f" run/ 2>/dev/null || true; done
cd run
exec ../build/ampervale "$@"
