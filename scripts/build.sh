#!/usr/bin/env bash
# Configures and builds the suite in build/ (Release), showing what configure decided: whether
# the tests, the benchmarks and the Python module are built, and why not where they are not.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "$@" | { grep -E '^-- MW ' || true; }
cmake --build build -j"$(nproc)"
