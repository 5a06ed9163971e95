#!/usr/bin/env bash
# The pictures of the README and docs/ drawn again from the bundled examples by the built
# programs, the module and examples/plot:
#   scripts/pictures.sh [BUILDDIR [OUTDIR]]     (default build/ and docs/)
# hat2d_mat0.png: gridcasc on the tensor-product hat, level 6, with its PhiatInt file;
# hermite1d.png: linecasc on the cubic Hermite pair, level 8; hermite_phi_psi.png: its phi
# and psi from the masks (examples/plot --masks). The tests run it into a scratch directory.
set -euo pipefail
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
for p in hat2d_mat0.png hermite1d.png hermite_phi_psi.png; do
  cp "$run/pictures/$p" "$out/$p"
  echo "$out/$p"
done
