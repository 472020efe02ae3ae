#!/usr/bin/env bash
# Installs the Debian packages that are missing: with no argument (or "run")
# those that building and running the program need; with "dev" also the
# developer toolchain that the tests, the fuzz targets, the benchmarks and
# the Debian package's check need.
set -euo pipefail
what=${1:-run}
# The program: the compiler and CMake; ncurses; cairo, SDL2 and libchafa for
# the picture module; Pango and the DejaVu fonts for the report; the JSON of
# the batch commands; ngspice's shared library (loaded at run time for
# --simulate) and its header sharedspice.h.
pkgs=(g++ cmake make pkg-config libncurses-dev libcairo2-dev libsdl2-dev libchafa-dev
      libpango1.0-dev fonts-dejavu-core nlohmann-json3-dev libngspice0 libngspice0-dev)
case "$what" in
  run) ;;
  dev)
    # The tests and benchmarks; tmux drives the real terminal in a test.
    pkgs+=(libgtest-dev googletest libbenchmark-dev tmux gawk clang-format)
    # dpkg-shlibdeps for the Debian package.
    pkgs+=(dpkg-dev)
    # The fuzz targets: clang with its libFuzzer and sanitizer runtimes.
    pkgs+=(clang libclang-rt-dev)
    # Memory checks of whole scripted sessions.
    pkgs+=(valgrind)
    # poppler's tools and xmllint read the report's PDF and HTML back in the
    # tests; ngspice itself reads the netlists.
    pkgs+=(poppler-utils libxml2-utils ngspice)
    ;;
  *)
    echo "usage: scripts/install-deps.sh [run|dev]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
