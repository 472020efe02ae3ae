#!/usr/bin/env bash
# Makes the README's pictures in docs/images/ with the built program, so
# that they show what the program shows today: the design screen of the
# worked example (the program in tmux, the pane written as an SVG of its
# text), its schematic (--schematic-out), the report's Bode page (the PDF's
# page rendered by pdftoppm) and a sweep's feasibility map (--map-out).
# Run it after a build (scripts/run.sh or scripts/test.sh); CI does not.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
program=$top/build/ampervale
out=$top/docs/images
[ -x "$program" ] || { echo "build the program first (scripts/run.sh)" >&2; exit 1; }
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
# The pane's text as an SVG: one monospace line a row, white on blue as the
# screen's main window.
python3 - screen.txt "$out/design-screen.svg" <<'PY'
import sys, html
rows = open(sys.argv[1], encoding="utf-8").read().split("\n")[:25]
cw, ch = 9.6, 19
with open(sys.argv[2], "w", encoding="utf-8") as f:
    f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{80*cw:.0f}" height="{25*ch+8}">\n')
    f.write('<rect width="100%" height="100%" fill="#0000aa"/>\n')
    f.write('<g font-family="DejaVu Sans Mono, monospace" font-size="16" fill="#ffffff" xml:space="preserve">\n')
    for i, row in enumerate(rows):
        f.write(f'<text x="0" y="{(i+1)*ch:.0f}" textLength="{len(row)*cw:.1f}">{html.escape(row)}</text>\n')
    f.write('</g>\n</svg>\n')
PY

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
