#!/usr/bin/env bash
# Installs what is missing, builds the program, the tests and the benchmarks,
# and runs the whole test suite twice: in the normal build and in a build
# with the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh dev
# AV_WERROR=ON (as in CI) turns compiler warnings into errors.
werror=-DAV_WERROR=${AV_WERROR:-OFF}
scripts/build.sh build "$werror"
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 600)
scripts/build.sh build-asan "$werror" -DAV_SANITIZE=ON -DAV_BUILD_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/../tests/lsan.supp" ctest --output-on-failure -j"$(nproc)" --timeout 900)
