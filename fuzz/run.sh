#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time under AddressSanitizer and
# UndefinedBehaviorSanitizer; any finding fails the script and leaves its input in fuzz-findings/.
#   fuzz/run.sh [seconds-per-target]    (default 60)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$top/build-fuzz
CXX=clang++ cmake -S "$top" -B "$build" -DMW_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
"$top/fuzz/makeseeds.sh" "$seeds"

findings=$top/fuzz-findings
mkdir -p "$findings"
status=0
for target in $(cd "$seeds" && ls); do
  exe=$build/fuzz/$target
  [ -x "$exe" ] || continue
  corpus=$(mktemp -d)
  log=$(mktemp)
  # A unit's analysis is bounded by counted work: a 2-D Hölder bracket of a second in the
  # release build takes a minute under the sanitizers and the fuzzer's counters. A unit past
  # five minutes is a loop that does not end.
  if "$exe" -max_total_time="$seconds" -timeout=300 -rss_limit_mb=2048 -close_fd_mask=2 \
       -artifact_prefix="$findings/$target-" "$corpus" "$seeds/$target" >"$log" 2>&1; then
    echo "$target: $(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1)"
  else
    echo "$target: FINDING"; tail -n 60 "$log"; status=1
  fi
  rm -rf "$corpus" "$log"
done
exit $status
