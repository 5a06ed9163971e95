#!/usr/bin/env bash
# The pictures of the README and docs/ drawn again from the bundled examples by the built
# programs, the module and examples/plot:
#   scripts/pictures.sh [--quick] [BUILDDIR [OUTDIR]]     (default build/ and docs/)
# hat2d_mat0.png: gridcasc on the tensor-product hat, level 6, with its PhiatInt file;
# hermite1d.png: linecasc on the cubic Hermite pair, level 8; hermite_phi_psi.png: its phi
# and psi from the masks (examples/plot --masks); smoothmap_orthogonal4.png and
# smoothmap_orthogonal6.png: the smoothness maps of the orthogonal families (smoothmap), on the
# README's grids, or with --quick on coarse ones. The tests run it with --quick into a scratch
# directory.
set -euo pipefail
quick=0
if [ "${1:-}" = --quick ]; then quick=1; shift; fi
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
mkdir -p "${2:-$src/docs}"
out=$(cd "${2:-$src/docs}" && pwd)
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
ex=$src/examples
mkdir -p "$run/data"
(cd "$run" && "$build/gridcasc/gridcasc" "$ex/2d/hat_scaling.txt" "$ex/2d/hat_wavelet.txt" 1 6 1 \
  "$ex/2d/hat_phiatint.txt" >/dev/null)
(cd "$run" && "$build/linecasc/linecasc" 2 "$ex/1d/hermite_scaling.txt" "$ex/1d/hermite_wavelet.txt" \
  hermite.dat 8 >/dev/null)
plot=$build/cascadeplot
"$plot" "$run" "$run/pictures" hat2d >/dev/null
"$plot" "$run/hermite.dat" "$run/pictures" hermite1d >/dev/null
"$plot" --masks "$ex/1d/hermite_scaling.txt" "$ex/1d/hermite_wavelet.txt" --r 2 --n 8 --out "$run/pictures" >/dev/null
if [ $quick = 1 ]; then grid4=angle=0:3.14159:41 grid6=(a=-3.14159:3.14159:9 b=-3.14159:3.14159:9)
else grid4=angle=0:3.14159:2001 grid6=(a=-3.14159:3.14159:101 b=-3.14159:3.14159:101); fi
"$build/smoothmap" "$src/examples/families/orthogonal4.py" --grid "$grid4" --out "$run/maps" >/dev/null
"$build/smoothmap" "$src/examples/families/orthogonal6.py" --grid "${grid6[@]}" --out "$run/maps" >/dev/null
for f in orthogonal4 orthogonal6; do cp "$run/maps/$f.png" "$run/pictures/smoothmap_$f.png"; done
for p in hat2d_mat0.png hermite1d.png hermite_phi_psi.png smoothmap_orthogonal4.png smoothmap_orthogonal6.png; do
  cp "$run/pictures/$p" "$out/$p"
  echo "$out/$p"
done
