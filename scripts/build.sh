#!/usr/bin/env bash
# Configures and builds the suite in build/ (Release), showing what configure decided: whether
# the tests, the benchmarks and the Python module are built, and why not where they are not.
#   scripts/build.sh [--quiet] [CMAKE OPTIONS...]
# --quiet keeps the compiler's lines in build/build.log and shows them only when the build
# fails.
set -euo pipefail
cd "$(dirname "$0")/.."
quiet=0
if [ "${1:-}" = --quiet ]; then quiet=1; shift; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@" | { grep -E '^-- MW ' || true; }
if [ $quiet = 1 ]; then
  echo "building in build/ (the compiler's lines in build/build.log) ..."
  cmake --build build -j"$(nproc)" >build/build.log 2>&1 || { tail -40 build/build.log >&2; exit 1; }
else
  cmake --build build -j"$(nproc)"
fi
