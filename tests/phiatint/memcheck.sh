#!/usr/bin/env bash
# phiatint under valgrind's memcheck: a few runs that take each way out (values written, a mask
# refused before any eigenproblem, an operator phiatint cannot vouch for) must neither read
# uninitialised memory nor touch memory they do not own. A memcheck finding makes valgrind end
# with status 1, which none of these runs expects.
# Usage: memcheck.sh PHIATINT EXAMPLESDIR
set -u
phiatint=$1
examples=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
printf '0 2 0 2\n0 0 inf\n1 1 1\n-1\n' > inf.txt
printf '0 2 0 2\n0 0 1e4\n1 1 1e4\n0 1 -1e4\n-1\n' > scaled4.txt
printf '0 2 0 2\n0 0 1e8\n1 1 1e8\n0 1 -1e8\n-1\n' > scaled8.txt
printf '0 1 0 1\n0 0 0.5\n0 1 0.5\n1 0 0.5\n1 1 0.5\n-1\n' > quincunx.txt
failed=0
check() {
  local want=$1
  shift
  valgrind --quiet --error-exitcode=1 --track-origins=yes "$phiatint" "$@" > out.txt 2> err.txt
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "phiatint $*: status $got, expected $want"
    cat err.txt
    failed=1
  fi
  rm -f phi.txt
}
check 0 "$examples/2d/hermhat_scaling.txt" 2 phi.txt
check 0 "$examples/2d/box4_scaling.txt" 1
check 255 inf.txt 1 phi.txt
check 2 scaled4.txt 1 phi.txt
check 2 scaled8.txt 1 phi.txt
check 0 --1d "$examples/1d/hermite_scaling.txt" 2
check 0 --1d "$examples/1d/hat3_scaling.txt" 1 3
check 0 --1d "$examples/1d/ghm_scaling.txt" 2
check 0 --matrix 1 1 1 -1 quincunx.txt 1 phi.txt
[ "$failed" -eq 0 ] && echo "memcheck: every run clean"
exit "$failed"
