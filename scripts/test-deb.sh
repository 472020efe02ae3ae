#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB) for the prefix /usr, checks it
# with lintian (no error, no warning) and checks its fields: the libraries
# of the program and of every module it loads among its dependencies,
# libngspice0 recommended, the copyright file, the changelog and the manual
# page compressed. Then installs it and runs the installed program from a
# directory without data files: --version, a design from the installed
# catalogues with its files and schematic, a sweep with its map, the high-
# voltage marker taken alike by the interactive program and the design
# command. The package is removed again at the end. Needs root (or sudo)
# for dpkg, and installs lintian when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
fail() {
  echo "test-deb: $*" >&2
  exit 1
}
if ! command -v lintian >/dev/null; then
  $SUDO apt-get update -qq >/dev/null
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends lintian \
    >/dev/null
fi
build=$(mktemp -d /tmp/ampervale-deb-XXXXXX)
work=$(mktemp -d /tmp/ampervale-deb-run-XXXXXX)
trap 'rm -rf "$build" "$work"' EXIT
cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr -DAV_BUILD_TESTS=OFF -DAV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${AV_JOBS:-$(nproc)}" >/dev/null
(cd "$build" && cpack -G DEB) >"$build/cpack.log" 2>&1 || {
  cat "$build/cpack.log" >&2
  fail "cpack could not make the package"
}
deb=$(ls "$build"/ampervale_*.deb)

# lintian's errors and warnings fail the package; its notes do not.
if ! report=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1); then
  grep -v 'running with root privileges' <<<"$report" >&2 || true
  fail "lintian reports errors or warnings"
fi

[ "$(dpkg-deb -f "$deb" Recommends)" = "libngspice0" ] || fail "libngspice0 is not recommended"
contents=$(dpkg-deb -c "$deb")
for f in ./usr/share/doc/ampervale/copyright ./usr/share/doc/ampervale/changelog.gz \
  ./usr/share/man/man1/ampervale.1.gz; do
  grep -q " $f\$" <<<"$contents" || fail "$f is not in the package"
done
# Every library that the program or a module needs comes from a package of
# the dependencies (or from one that a dependency needs itself, as libc6).
unpacked="$build/unpacked"
dpkg-deb -x "$deb" "$unpacked"
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
files=0 needed=0
while IFS= read -r elf; do
  files=$((files + 1))
  for soname in $(objdump -p "$elf" | awk '$1 == "NEEDED" { print $2 }'); do
    needed=$((needed + 1))
    lib=$(ldconfig -p | awk -v n="$soname" '$1 == n { print $NF; exit }')
    [ -n "$lib" ] || fail "${elf#"$unpacked"} needs $soname, which this machine lacks"
    pkg=$(dpkg -S "$lib" 2>/dev/null | head -n1 | cut -d: -f1) ||
      pkg=$(dpkg -S "$(readlink -f "$lib")" | head -n1 | cut -d: -f1)
    grep -qx "$pkg" <<<"$depends" ||
      fail "${elf#"$unpacked"} needs $soname of $pkg, which the package does not depend on"
  done
done < <(find "$unpacked" -type f \( -name '*.so' -o -path '*/bin/*' \))
# The program and its three modules.
[ "$files" -eq 4 ] || fail "$files programs and modules in the package, not 4"

$SUDO dpkg -i "$deb" >/dev/null
trap '$SUDO dpkg -r ampervale >/dev/null; rm -rf "$build" "$work"' EXIT
cd "$work"
[ "$(ampervale --version)" = "ampervale 3.01" ] || fail "--version says $(ampervale --version)"
# The installed catalogues: the buck's inductor is the catalogue's 270 uH,
# not the 240 uH limit value.
ampervale design --topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1 --save BUCK1 \
  --schematic-out buck.png >design.txt
grep -q "L =  270.00 uH" design.txt || fail "the design did not take the installed catalogues"
ampervale sweep --topology buck --vinmin 7 --vinmax 10:40:5 --ta 0:50 --vout 5 \
  --iout 0.5,1,2 --out sweep.csv --map-out map.svg
for f in BUCK1.SAV BUCK1.LST buck.png sweep.csv map.svg; do
  [ -s "$f" ] || fail "$f was not written"
done
# The installed marker keeps the high-voltage parts off in the design
# command as in the interactive program (Ctrl-H there asks to enable them).
if ampervale design --topology buck --vin 7:50 --ta 0:50 --vout 5 --iout 1 >/dev/null 2>&1; then
  fail "the installed highvolt.doc did not keep the high-voltage parts off"
fi
printf '<BS>\nN\n' >keys.txt
ampervale --keys keys.txt --screen-log screens.log >/dev/null 2>&1 || true
grep -q "Enable high voltage mode?" screens.log ||
  fail "the interactive program did not take the installed highvolt.doc"
man -w ampervale >/dev/null
echo "test-deb: lintian clean; $needed libraries of the program and its modules all in Depends;" \
  "the package installs and designs"
