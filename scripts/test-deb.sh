#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB) for the prefix /usr, installs it,
# and runs the installed program from a directory without data files:
# --version, a design with its files and schematic, a sweep with its map.
# The package is removed again at the end. Needs root (or sudo) for dpkg.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
build=$(mktemp -d /tmp/ampervale-deb-XXXXXX)
work=$(mktemp -d /tmp/ampervale-deb-run-XXXXXX)
trap 'rm -rf "$build" "$work"' EXIT
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr -DAV_BUILD_TESTS=OFF -DAV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/ampervale_*.deb)
$SUDO dpkg -i "$deb" >/dev/null
trap '$SUDO dpkg -r ampervale >/dev/null; rm -rf "$build" "$work"' EXIT
cd "$work"
ampervale --version
ampervale design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --save BUCK1 \
  --schematic-out buck.png >/dev/null
ampervale sweep --topology buck --vinmin 7 --vinmax 10:40:5 --ta 0:50 --vout 5 \
  --iout 0.5,1,2 --out sweep.csv --map-out map.svg
for f in BUCK1.SAV BUCK1.LST buck.png sweep.csv map.svg; do
  [ -s "$f" ] || { echo "test-deb: $f was not written" >&2; exit 1; }
done
man -w ampervale >/dev/null
echo "test-deb: the package installs and designs from $(dpkg-deb -f "$deb" Depends | tr -d '\n' | cut -c1-60)..."
