#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang, libFuzzer, address and
# undefined-behaviour sanitizers) into build-fuzz/ and runs every target for
# SECONDS (default 60), all at once, each from a scratch copy of its seed
# corpus (fuzz/corpus/<target>/, the shipped catalogues and documents, the
# catalogue fixtures of the tests). Prints each target's executions and
# findings; the inputs of the findings are kept in build-fuzz/findings/.
# Exits non-zero when any target found a crash, a leak, a timeout, an
# exhausted memory or a broken property.
#
#   scripts/fuzz.sh [SECONDS]
#   AV_FUZZ_BUILD=DIR   another build folder
#   AV_FUZZ_TARGETS="numbers catalogue"   only these targets
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${AV_FUZZ_BUILD:-build-fuzz}
targets=(${AV_FUZZ_TARGETS:-numbers typed_numbers key_script design_file catalogue document_viewer
         round_trip command_line})

scripts/install-deps.sh dev
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAV_FUZZ=ON \
  -DAV_BUILD_TESTS=OFF -DAV_BUILD_BENCH=OFF ${AV_WERROR:+-DAV_WERROR=$AV_WERROR} >/dev/null
cmake --build "$dir" --target fuzz -j"$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$dir/findings"
mkdir -p "$findings"

# The seeds that are made from the files of the repository: a catalogue or a
# document behind the bytes that the target reads first, given as printf
# escapes (for the catalogues a look-up of four numbers with plain limits;
# for the documents a screen of 25 rows and no keys).
seed_from_files() {
  local target=$1 header=$2
  shift 2
  local f
  for f in "$@"; do
    [ -f "$f" ] || continue
    { printf "$header"; cat "$f"; } >"$work/$target/corpus/seed-$(echo "$f" | tr '/' '_')"
  done
}
catalogue_header='\004'$(printf '\\000%.0s' $(seq 61))

for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/found"
  if [ -d "fuzz/corpus/$t" ]; then cp fuzz/corpus/"$t"/* "$work/$t/corpus/"; fi
  case $t in
    catalogue) seed_from_files "$t" "$catalogue_header" data/*.cmp tests/catalogue/fixtures/*/* ;;
    document_viewer) seed_from_files "$t" '\000\000' data/*.doc ;;
  esac
done

# Larger inputs find nothing new in a catalogue or a document and only slow
# the runs down. The entropic schedule of this libFuzzer spends more than
# half the time of a target as large as the design targets counting its
# features, so the plain schedule runs them more than twice as fast.
options_of() {
  echo -entropic=0
  case $1 in
    catalogue | document_viewer) echo -max_len=8192 ;;
  esac
}

pids=()
for t in "${targets[@]}"; do
  "$dir/fuzz/fuzz_$t" "$work/$t/corpus" -max_total_time="$seconds" -timeout=20 $(options_of "$t") \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/$t/found/" \
    >"$work/$t/log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || true
done

printf '%-16s %14s  %s\n' target executions findings
for t in "${targets[@]}"; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t/log" | tail -1)
  found=$(find "$work/$t/found" -type f | wc -l)
  if [ "$found" -gt 0 ] || [ -z "$runs" ]; then
    status=1
    mkdir -p "$findings/$t"
    cp "$work/$t/found"/* "$findings/$t/" 2>/dev/null || true
    cp "$work/$t/log" "$findings/$t/log"
    printf '%-16s %14s  %s (inputs and log in %s)\n' "$t" "${runs:-?}" "$found" "$findings/$t"
  else
    printf '%-16s %14s  %s\n' "$t" "$runs" 0
  fi
done
exit $status
