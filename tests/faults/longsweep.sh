#!/usr/bin/env bash
# The long sweep, run by hand: every index up to 400 calls of each function and 120 of the
# others, once and from then on, for every case with 2 and 6 threads (about half an hour on four
# cores); `--sweep full` for every index of every function (days: phiatint allocates a million
# times). Extra arguments go to faultsweep.py (--only NAME, --jobs N, --sweep full).
#   tests/faults/longsweep.sh [build] [arguments]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
shift || true
lib=$build/tests/faults/failcall.so
[ -f "$lib" ] || { echo "no $lib: build the suite first (cmake --build $build)" >&2; exit 2; }
exec /usr/bin/python3 "$here/faultsweep.py" --build "$build" --lib "$lib" --sweep sample --threads 2,6 "$@"
