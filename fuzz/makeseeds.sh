#!/usr/bin/env bash
# Seed inputs for the fuzz targets, packed from the bundled example masks and a few small
# fixtures in the layouts the targets read.
#   fuzz/makeseeds.sh dir       (one subdirectory per target)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$1
mkdir -p "$out"/{fuzz_mask2d,fuzz_phiatint,fuzz_gridrun,fuzz_mask1d,fuzz_linerun,fuzz_phiatint2d,fuzz_phiatint1d}
k=0
hat2d=$top/examples/2d/hat_scaling.txt
for f in "$top"/examples/2d/*.txt "$top"/bench/masks/r2_4x4_*.txt; do
  [ -f "$f" ] || continue
  k=$((k + 1))
  { printf '\000'; cat "$f"; } > "$out/fuzz_mask2d/seed$k"
  { printf '\001'; cat "$f"; } > "$out/fuzz_mask2d/seedr2$k"
  { printf '\002'; cat "$f"; } > "$out/fuzz_phiatint/seed$k"
  { printf '\000'; cat "$f"; } > "$out/fuzz_phiatint2d/seed$k"
  { printf '\001'; cat "$f"; } > "$out/fuzz_phiatint2d/seedr2$k"
  { printf '\002'; cat "$f"; } > "$out/fuzz_phiatint2d/seedm1$k"
  { printf '\004'; cat "$f"; } > "$out/fuzz_phiatint2d/seedm2$k"
  # multiplicity 1, level 3, ratio 1, all six arguments; scaling, wavelet and start files.
  { printf '\002\004\004\004'; cat "$hat2d"; printf '\000'; cat "$f"; printf '\000'; printf '0 2 0 2\n1 1 1\n-1\n'; } \
    > "$out/fuzz_gridrun/seed$k"
done
printf '\0010 2 0 2\n1 1 0.5\n0 0 0.25\n-1\n' > "$out/fuzz_phiatint/small"
for f in "$top"/examples/1d/*.txt "$top"/bench/masks/*_1d.txt; do
  [ -f "$f" ] || continue
  k=$((k + 1))
  { printf '\000'; cat "$f"; } > "$out/fuzz_mask1d/seed$k"
  { printf '\001'; cat "$f"; } > "$out/fuzz_mask1d/seedr2$k"
  { printf '\000'; cat "$f"; } > "$out/fuzz_phiatint1d/seed$k"
  { printf '\003'; cat "$f"; } > "$out/fuzz_phiatint1d/seedd3$k"
  { printf '\030'; cat "$f"; } > "$out/fuzz_phiatint1d/seedreport$k"
  # multiplicity 1, iteration 5, dilation 2, six arguments; scaling and wavelet files.
  { printf '\002\005\006\002'; printf '0 2 0.5 1 0.5\n'; printf '\000'; cat "$f"; } > "$out/fuzz_linerun/seed$k"
done
printf '\002\005\006\002%s\000%s' '0 2 0.5 1 0.5' '0 1 1 -1' > "$out/fuzz_linerun/hat"
printf '\002\005\006\003%s\000%s\000%b' '0 2 0.5 1 0.5' '0 1 1 -1' '0 2\n1 1\n-1\n' > "$out/fuzz_linerun/hatexact"
printf '\000%s' '0 3 0.25 0.75 0.75 0.25' > "$out/fuzz_mask1d/bspline"
# The boxes near the ends of the index range that phiatint accepts.
printf '\000%s' '1073741823 1073741824 0 0
0 0 1
1 0 1
-1
' > "$out/fuzz_phiatint2d/farbox"
printf '\000%s' '2147483644 2147483647 0.25 0.75 0.75 0.25' > "$out/fuzz_phiatint1d/farbox"
