#!/usr/bin/env bash
# The design core (numbers and text files, parameters, catalogues,
# converters, schematic drawing, design files, the report's content) must build without any
# terminal or graphics library: none of its files may include the console,
# the user-interface layers, curses, SDL, cairo, libsixel or libchafa.
set -u
src=${1:?source directory}/src
core=(base params catalogue converters schematic files report spice)
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]((console|display|screens|main|pictures)/|n?cursesw?[./]|curses|term\.h|SDL|cairo|pango|sixel|chafa|ngspice)'
found=0
for dir in "${core[@]}"; do
  while IFS= read -r hit; do
    echo "core file includes a user-interface or graphics header: $hit"
    found=1
  # The report's painter (report/module/) is a module of its own, outside
  # the core.
  done < <(grep -rnE "$pattern" "$src/$dir" --include='*.h' --include='*.cpp' \
    --exclude-dir=module --exclude-dir=sim || true)
done
if [ "$found" -ne 0 ]; then
  echo "FAILED: the design core must not reach the terminal or a graphics library"
  exit 1
fi
echo "the design core includes no console, curses, SDL, cairo, sixel or chafa header"
