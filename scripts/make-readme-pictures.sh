#!/usr/bin/env bash
# Makes the README's pictures in docs/images/ with the built program, so
# that they show what the program shows today: the design screen of the
# worked example (the program in tmux, the pane's text painted by the
# tool build/ampervale-screen-picture), its schematic (--schematic-out), the
# report's Bode page (the PDF's page rendered by pdftoppm) and a sweep's
# feasibility map (--map-out).
# Run it after a build (scripts/run.sh or scripts/test.sh); CI does not.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
program=$top/build/ampervale
out=$top/docs/images
for built in "$program" "$top/build/ampervale-screen-picture"; do
  [ -x "$built" ] || { echo "build the program first (cmake --build build)" >&2; exit 1; }
done
command -v tmux >/dev/null || { echo "tmux is needed for the screen picture" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
socket="$work/tmux.sock"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp -R data/* "$work/"
cd "$work"

example=(--topology buck --vin 7:20 --ta 0:50 --vout 5 --iout 1)

# The design screen: the worked example typed into the program in an 80 x 25
# pane, captured when the three columns are complete and the stability
# result is shown ("Perform thermal check?").
tmux -S "$socket" new-session -d -x 80 -y 25 "TERM=xterm-256color $program"
keys() { tmux -S "$socket" send-keys "$@"; sleep 0.3; }
wait_for() {
  for _ in $(seq 50); do
    tmux -S "$socket" capture-pane -p | grep -q "$1" && return 0
    sleep 0.2
  done
  echo "the program never showed \"$1\"" >&2
  return 1
}
sleep 1
keys Enter
keys Enter
keys 3
for v in 7 20 50 0 5 1; do keys "$v" Enter; done
keys End
keys y
keys n
wait_for "Perform thermal check?"
tmux -S "$socket" capture-pane -p >screen.txt
tmux -S "$socket" kill-server
# The pane's text as a picture, each character in its cell, white on the
# screen's blue.
"$top/build/ampervale-screen-picture" screen.txt "$out/design-screen.png"

# The schematic and the report of the same design.
"$program" design "${example[@]}" --schematic-out "$out/schematic.png" \
  --report-out report.pdf >/dev/null
if command -v pdftoppm >/dev/null; then
  # The page that holds the Bode plot, wherever the content puts it.
  pages=$(pdfinfo report.pdf | awk '/^Pages:/ {print $2}')
  for page in $(seq "$pages"); do
    if pdftotext -f "$page" -l "$page" report.pdf - | grep -q "^Loop gain$"; then
      pdftoppm -r 80 -f "$page" -l "$page" -png -singlefile report.pdf "$out/report-bode-page"
      break
    fi
  done
else
  echo "pdftoppm (poppler-utils) is missing: the Bode page is not made" >&2
fi

# A sweep map: the chip over the highest input and the load.
"$program" sweep --topology buck --vinmin 7 --vinmax 12:40:2 --ta 0:50 --vout 5 \
  --iout 0.2:3.4:0.2 --out sweep.csv --map-out "$out/sweep-map.png"
echo "pictures in $out"
ls "$out"
