#!/usr/bin/env bash
# Whole runs of each program on the bundled large masks, timed with /usr/bin/time -v: wall
# time and peak memory with one thread and with every CPU, one table. The data files go to a
# directory in memory (/dev/shm) when there is one, so the figures measure the programs rather
# than the disk; the deep runs show what the ratio lets a run reach. Also the time to format and
# write the same files alone, and to draw them.
#   bench/runs.sh [build-dir]     (default build/, Release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
masks=$top/bench/masks
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/mwbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
cd "$work"

row() {  # label, threads (0: all), command...; with keep=1 the files of the run before stay
  local label=$1 threads=$2; shift 2
  [ "${keep:-0}" = 1 ] || rm -rf "$work"/data/* "$work/line.dat" "$work/pictures"
  local env=()
  [ "$threads" != 0 ] && env=(env OMP_NUM_THREADS="$threads")
  local status=0
  "${env[@]}" /usr/bin/time -v "$@" >/dev/null 2>"$work/time.txt" || status=$?
  local wall rss
  wall=$(grep "Elapsed (wall clock)" "$work/time.txt" | awk '{print $NF}')
  rss=$(grep "Maximum resident set size" "$work/time.txt" | awk '{print $NF}')
  local bytes
  bytes=$(du -sb "$work" | awk '{print $1}')
  printf '| %-40s | %7s | %10s | %9.1f | %9.0f | %s\n' "$label" "${threads/#0/all}" "$wall" \
    "$(echo "$rss / 1024" | bc -l)" "$(echo "$bytes / 1000000" | bc -l)" "$([ $status = 0 ] || echo "status $status")"
}

echo "cores: $(nproc), files in $base"
printf '| %-40s | %7s | %10s | %9s | %9s |\n' "run" "threads" "wall" "peak MiB" "MB out"
printf '|%s|%s|%s|%s|%s|\n' "------------------------------------------" "---------" "------------" "-----------" "-----------"
s=$masks/r2_4x4_scaling.txt w=$masks/r2_4x4_wavelet.txt
for t in 1 0; do
  row "gridcasc r=2 4x4 n=9 ratio 1" $t "$build/gridcasc/gridcasc" "$s" "$w" 2 9
  row "gridcasc r=2 4x4 n=10 ratio 1" $t "$build/gridcasc/gridcasc" "$s" "$w" 2 10
  row "gridjet  r=2 4x4 n=10 ratio 1" $t "$build/gridjet/gridjet" "$s" "$w" 2 10
  row "gridcasc r=2 4x4 n=11 ratio 4" $t "$build/gridcasc/gridcasc" "$s" "$w" 2 11 4
  row "gridjet  r=2 4x4 n=11 ratio 4" $t "$build/gridjet/gridjet" "$s" "$w" 2 11 4
  row "gridcasc r=2 4x4 n=14 ratio 32" $t "$build/gridcasc/gridcasc" "$s" "$w" 2 14 32
  row "gridcasc r=2 4x4 n=16 ratio 64" $t "$build/gridcasc/gridcasc" "$s" "$w" 2 16 64
done
row "gridcasc r=2 4x4 n=17 ratio 1 (refused)" 0 "$build/gridcasc/gridcasc" "$s" "$w" 2 17 1
row "gridcasc r=2 4x4 n=10 ratio 1" 0 "$build/gridcasc/gridcasc" "$s" "$w" 2 10
keep=1 row "  examples/plot on its files" 1 /usr/bin/python3 "$top/examples/plot" "$work" "$work/pictures"
side=$(( (1 << 9) * 6 + 1 ))
row "4 files of ${side}^2 numbers written alone" 1 "$build/bench/grid2d/bench_writefiles" "$work/data" 4 $side $side
if [ -x "$build/linecasc/linecasc" ] && [ -f "$masks/d4_scaling_1d.txt" ]; then
  for t in 1 0; do
    for n in 20 22; do
      row "linecasc r=1 4 coefficients n=$n" $t "$build/linecasc/linecasc" 1 "$masks/d4_scaling_1d.txt" "$masks/d4_wavelet_1d.txt" "$work/line.dat" $n
    done
  done
fi
