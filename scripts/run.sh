#!/usr/bin/env bash
# Installs what building and running need when it is missing, builds the
# program into build/ (its output kept in build/build.log) and starts it in
# the working directory run/, where designs and part lists are kept between
# runs. The program finds its data (catalogues, readme.doc, highvolt.doc,
# parts/) beside it in build/data, as an installed program finds its own;
# files of those names put into run/ take their place.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
first=0
[ -x build/ampervale ] || first=1
((first)) && echo "run.sh: building AMPERVALE into build/ (a few minutes the first time)" >&2
mkdir -p build
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAV_BUILD_TESTS=OFF \
         -DAV_BUILD_BENCH=OFF && cmake --build build -j"${AV_JOBS:-$(nproc)}"; } >build/build.log 2>&1; then
  tail -n 30 build/build.log >&2
  echo "run.sh: the build failed; the whole output is in build/build.log" >&2
  exit 1
fi
((first)) || ! grep -q "Linking" build/build.log ||
  echo "run.sh: rebuilt (build/build.log)" >&2
mkdir -p run
# run/ of an earlier version of this script held copies of the data files
# (marked by run/.prepared); the copies that are still unchanged go, so
# that the data beside the program serves (a copy of highvolt.doc left here
# would keep the high-voltage option off after Ctrl-H deleted the other).
if [ -e run/.prepared ]; then
  for f in data/*; do
    name=run/${f##*/}
    if [ -f "$name" ] && cmp -s "$f" "$name"; then rm -f "$name"; fi
    if [ -d "$name" ] && diff -rq "$f" "$name" >/dev/null 2>&1; then rm -rf "$name"; fi
  done
  rm -f run/.prepared
fi
cd run
exec ../build/ampervale "$@"
