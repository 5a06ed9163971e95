#!/usr/bin/env bash
# Whole runs of each program on the bundled large masks, timed with /usr/bin/time -v: wall
# time and peak memory with one thread and with every CPU, one table. The data files go to a
# directory in memory (/dev/shm) when there is one, so the figures measure the programs rather
# than the disk; the deep runs show what the ratio lets a run reach. Also the time to format and
# write the same files alone, to copy them (one cp per file, side by side: the write floor), and
# to draw them. Each row is the median of three runs (runs=N to change); the rows marked "one
# core busy" run beside another process that keeps one processor busy the whole time, as a
# browser or a second run would.
#   bench/runs.sh [build-dir]     (default build/, Release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
masks=$top/bench/masks
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/mwbench.XXXXXX")
spinner=
trap 'rm -rf "$work"; [ -z "$spinner" ] || kill "$spinner"' EXIT
mkdir -p "$work/data"
cd "$work"

row() {  # label, threads (0: all), command...; keep=1: the files of the run before stay;
         # busy=1: one core kept busy by another process meanwhile
  local label=$1 threads=$2; shift 2
  local env=()
  [ "$threads" != 0 ] && env=(env OMP_NUM_THREADS="$threads")
  if [ "${busy:-0}" = 1 ]; then
    sh -c 'while :; do :; done' &
    spinner=$!
    label="$label, one core busy"
  fi
  local status=0 walls=() rss=0 i
  for ((i = 0; i < ${runs:-3}; i++)); do
    [ "${keep:-0}" = 1 ] || rm -rf "$work"/data/* "$work/line.dat" "$work/pictures"
    rm -rf "$work/copy"
    "${env[@]}" /usr/bin/time -v "$@" >/dev/null 2>"$work/time.txt" || status=$?
    walls+=("$(grep "Elapsed (wall clock)" "$work/time.txt" | awk '{print $NF}')")
    local r
    r=$(grep "Maximum resident set size" "$work/time.txt" | awk '{print $NF}')
    [ "$r" -gt "$rss" ] && rss=$r
  done
  if [ -n "$spinner" ]; then
    kill "$spinner"
    spinner=
  fi
  local wall
  wall=$(printf '%s\n' "${walls[@]}" | sort -t: -k1,1n -k2,2n | sed -n "$(( (${#walls[@]} + 1) / 2 ))p")
  local bytes
  bytes=$(du -sb --exclude=copy "$work" | awk '{print $1}')
  printf '| %-52s | %7s | %10s | %9.1f | %9.0f | %s\n' "$label" "${threads/#0/all}" "$wall" \
    "$(echo "$rss / 1024" | bc -l)" "$(echo "$bytes / 1000000" | bc -l)" "$([ $status = 0 ] || echo "status $status")"
}

echo "cores: $(nproc), files in $base"
echo "load before the rows: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| %-52s | %7s | %10s | %9s | %9s |\n' "run (median of ${runs:-3})" "threads" "wall" "peak MiB" "MB out"
printf '|%s|%s|%s|%s|%s|\n' "------------------------------------------------------" "---------" "------------" "-----------" "-----------"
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
for t in 1 0; do
  busy=1 row "gridcasc r=2 4x4 n=10 ratio 1" $t "$build/gridcasc/gridcasc" "$s" "$w" 2 10
  busy=1 row "gridjet  r=2 4x4 n=10 ratio 1" $t "$build/gridjet/gridjet" "$s" "$w" 2 10
done
row "gridcasc r=2 4x4 n=20 ratio 1024" 0 "$build/gridcasc/gridcasc" "$s" "$w" 2 20 1024
row "gridcasc r=2 4x4 n=26 ratio 65536" 0 "$build/gridcasc/gridcasc" "$s" "$w" 2 26 65536
row "gridcasc r=2 4x4 n=10 ratio 1" 0 "$build/gridcasc/gridcasc" "$s" "$w" 2 10
keep=1 row "  one cp per file of its files, side by side" 1 sh -c 'mkdir copy && for f in data/*; do cp "$f" copy/ & done; wait'
keep=1 row "  examples/plot on its files" 1 /usr/bin/python3 "$top/examples/plot" "$work" "$work/pictures"
side=$(( (1 << 9) * 6 + 1 ))
row "4 files of ${side}^2 numbers written alone" 1 "$build/bench/grid2d/bench_writefiles" "$work/data" 4 $side $side
if [ -x "$build/linecasc/linecasc" ] && [ -f "$masks/d4_scaling_1d.txt" ]; then
  for t in 1 0; do
    for n in 20 22; do
      row "linecasc r=1 4 coefficients n=$n" $t "$build/linecasc/linecasc" 1 "$masks/d4_scaling_1d.txt" "$masks/d4_wavelet_1d.txt" "$work/line.dat" $n
    done
  done
  for t in 1 0; do
    busy=1 row "linecasc r=1 4 coefficients n=22" $t "$build/linecasc/linecasc" 1 "$masks/d4_scaling_1d.txt" "$masks/d4_wavelet_1d.txt" "$work/line.dat" 22
  done
fi
