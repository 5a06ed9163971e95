#!/usr/bin/env bash
# Whole runs of each program on the bundled large masks, timed with /usr/bin/time -v: wall
# time and peak memory, one table. Also the time to format and write the same files alone, and
# to draw them.
#   bench/runs.sh [build-dir]     (default build/, Release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
masks=$top/bench/masks
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
cd "$work"

row() {  # label, command...
  local label=$1; shift
  /usr/bin/time -v "$@" >/dev/null 2>"$work/time.txt" || { echo "$label: failed" >&2; cat "$work/time.txt" >&2; return 1; }
  local wall rss
  wall=$(grep "Elapsed (wall clock)" "$work/time.txt" | awk '{print $NF}')
  rss=$(grep "Maximum resident set size" "$work/time.txt" | awk '{print $NF}')
  printf '| %-44s | %10s | %10.1f |\n' "$label" "$wall" "$(echo "$rss / 1024" | bc -l)"
}

echo "cores: $(nproc)"
printf '| %-44s | %10s | %10s |\n' "run" "wall" "peak MiB"
printf '|%s|%s|%s|\n' "----------------------------------------------" "------------" "------------"
s=$masks/r2_4x4_scaling.txt w=$masks/r2_4x4_wavelet.txt
for n in 9 10; do
  row "gridcasc r=2 4x4 n=$n ratio 1" "$build/gridcasc/gridcasc" "$s" "$w" 2 $n
  row "  examples/plot on its files" /usr/bin/python3 "$top/examples/plot" "$work" "$work/pictures"
  side=$(( (1 << (n - 1)) * 6 + 1 ))
  row "  its 4 files (${side}^2 numbers) written alone" "$build/bench/grid2d/bench_writefiles" "$work/data" 4 $side $side
  row "gridcasc r=2 4x4 n=$n ratio 8" "$build/gridcasc/gridcasc" "$s" "$w" 2 $n 8
  row "gridjet  r=2 4x4 n=$n ratio 1" "$build/gridjet/gridjet" "$s" "$w" 2 $n
done
if [ -x "$build/linecasc/linecasc" ] && [ -f "$masks/d4_scaling_1d.txt" ]; then
  for n in 18 20; do
    row "linecasc r=1 4 coefficients n=$n" "$build/linecasc/linecasc" 1 "$masks/d4_scaling_1d.txt" "$masks/d4_wavelet_1d.txt" "$work/line.dat" $n
  done
fi
