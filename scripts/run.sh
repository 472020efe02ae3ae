#!/usr/bin/env bash
# Installs what is missing, builds, prepares the working directory run/ like
# a fresh installation (catalogues, readme.doc, the high-voltage marker
# highvolt.doc and the parts database parts/) and starts the program there.
# Files already in run/ (saved designs, part lists, a deleted marker) are
# kept.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build -DAV_BUILD_TESTS=OFF -DAV_BUILD_BENCH=OFF
mkdir -p run
# Copies the files and folders that run/ lacks; a copy that fails stops the
# script.
copy_missing() {
  for f in "$@"; do [ -e "run/${f##*/}" ] || cp -R "$f" run/; done
}
if [ ! -e run/.prepared ]; then
  copy_missing data/*
  touch run/.prepared
fi
# The design review reads the makers' figures from parts/, found in the
# current directory first, as the installed program finds them in its data
# directory.
copy_missing data/*.cmp data/readme.doc data/parts
cd run
exec ../build/ampervale "$@"
