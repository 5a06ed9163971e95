#!/usr/bin/env bash
# Set-up on a fresh machine, then a bundled example: gridcasc on the tensor-product hat mask.
# The data files land in data/ beside this script.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
mkdir -p data
build/gridcasc/gridcasc examples/2d/hat_scaling.txt examples/2d/hat_wavelet.txt 1 6
ls -l data
