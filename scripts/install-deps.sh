#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
pkgs=(g++ cmake make pkg-config libncurses-dev libcairo2-dev libsdl2-dev libchafa-dev
      libgtest-dev googletest libbenchmark-dev tmux gawk clang-format)
# The JSON of the batch commands; dpkg-shlibdeps for the Debian package.
pkgs+=(nlohmann-json3-dev dpkg-dev)
# The fuzz targets: clang with its libFuzzer and sanitizer runtimes.
pkgs+=(clang libclang-rt-dev)
# Memory checks of whole scripted sessions.
pkgs+=(valgrind)
# The design report: Pango for its text in the DejaVu fonts; poppler's tools
# and xmllint read the PDF and the HTML page back in the tests.
pkgs+=(libpango1.0-dev fonts-dejavu-core poppler-utils libxml2-utils)
# The simulation of a design: ngspice's shared library (loaded at run time)
# and its header sharedspice.h; ngspice itself reads the netlists in tests.
pkgs+=(ngspice libngspice0-dev)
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
