#!/usr/bin/env bash
# Set-up on a fresh machine, then the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh -DMW_BUILD_TESTS=ON
ctest --test-dir build --output-on-failure -j"$(nproc)"
