#!/usr/bin/env bash
# Set-up on a fresh machine, then two bundled examples and their pictures:
#   gridcasc on the tensor-product hat (values at the integers from its PhiatInt file),
#   linecasc on the cubic Hermite multiwavelet pair;
#   then the Hermite pair's phi and psi straight from its masks (examples/plot --masks).
# The data files land in data/ and the PNG images in pictures/, beside this script.
# Only what the example needs is installed and built (no tests, benchmarks or fuzzers:
# ./test.sh), the compiler's lines kept in build/build.log.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh example
scripts/build.sh --quiet -DMW_BUILD_TESTS=OFF
mkdir -p data pictures
build/gridcasc/gridcasc examples/2d/hat_scaling.txt examples/2d/hat_wavelet.txt 1 6 \
  1 examples/2d/hat_phiatint.txt
build/linecasc/linecasc 2 examples/1d/hermite_scaling.txt examples/1d/hermite_wavelet.txt \
  data/hermite.dat 8
ls -l data
/usr/bin/python3 examples/plot . pictures hat2d
/usr/bin/python3 examples/plot data/hermite.dat pictures hermite1d
# phi and psi from the masks in one command, through the Python module where it is built
# (examples/plot finds it in build/python).
if [ -d build/python/multiwavelet ]; then
  /usr/bin/python3 examples/plot --masks examples/1d/hermite_scaling.txt \
    examples/1d/hermite_wavelet.txt --r 2 --n 8 --out pictures
fi
