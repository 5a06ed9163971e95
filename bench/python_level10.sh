#!/usr/bin/env bash
# The level-10 2-D cascade from Python beside the program: gridcasc r=2 on the bundled 4x4 masks
# at n = 10, ratio 1, writing its files (to /dev/shm when there is one), the plot companion
# reading and drawing them, and multiwavelet.cascade2d returning the same values as arrays;
# wall time and peak memory of each process (/usr/bin/time -v), and the call's own time.
#   bench/python_level10.sh [build-dir]     (default build/, Release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
s=$top/bench/masks/r2_4x4_scaling.txt w=$top/bench/masks/r2_4x4_wavelet.txt
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/mwpybench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"
cd "$work"

row() {  # label, threads (0: all), command...
  local label=$1 threads=$2; shift 2
  local env=(env)
  [ "$threads" != 0 ] && env=(env OMP_NUM_THREADS="$threads")
  "${env[@]}" /usr/bin/time -v "$@" >"$work/out.txt" 2>"$work/time.txt"
  local wall rss
  wall=$(grep "Elapsed (wall clock)" "$work/time.txt" | awk '{print $NF}')
  rss=$(grep "Maximum resident set size" "$work/time.txt" | awk '{print $NF}')
  printf '| %-44s | %7s | %9s | %9.1f | %s\n' "$label" "${threads/#0/all}" "$wall" "$(echo "$rss / 1024" | bc -l)" \
    "$(grep -h '^call' "$work/out.txt" || true)"
}

call="import time, multiwavelet as mw
t = time.perf_counter()
x, y, psi, dpsi = mw.cascade2d('$s', '$w', 2, 10)
print('call %.2f s, arrays %.0f MB' % (time.perf_counter() - t, (psi.nbytes + dpsi.nbytes + x.nbytes + y.nbytes) / 1e6))"

echo "cores: $(nproc), files in $base"
printf '| %-44s | %7s | %9s | %9s |\n' "run" "threads" "wall" "peak MiB"
printf '|%s|%s|%s|%s|\n' "----------------------------------------------" "---------" "-----------" "-----------"
for t in 1 0; do
  row "gridcasc r=2 4x4 n=10 ratio 1 (files)" $t "$build/gridcasc/gridcasc" "$s" "$w" 2 10
done
row "examples/plot reading and drawing them" 0 /usr/bin/python3 "$top/examples/plot" . "$work/pictures" r2
for t in 1 0; do
  row "multiwavelet.cascade2d, same run (arrays)" $t env PYTHONPATH="$build/python" /usr/bin/python3 -c "$call"
done
