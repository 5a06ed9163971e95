#!/usr/bin/env bash
# install_test.sh CMAKE BUILDDIR EXAMPLESDIR
# Installs BUILDDIR into a fresh prefix, then, in a directory of its own, runs each installed
# program on a bundled example and the built one on the same files: standard output, standard
# error, status and data files must be the same. The installed cascadeplot then draws both
# runs with the system's python3 and no path into the source tree.
set -euo pipefail
cmake=$1 build=$2 examples=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" || fail "cmake --install failed"
bin=$tmp/prefix/bin
for p in gridcasc gridjet linecasc phiatint cascadeplot; do
  [ -x "$bin/$p" ] || fail "$bin/$p not installed"
done

# run NAME PROGRAM ARGS...: PROGRAM in $tmp/NAME (with a data directory); output kept there.
run() {
  local dir=$tmp/$1; shift
  mkdir -p "$dir/data"
  (cd "$dir" && { "$@" >stdout 2>stderr; echo $? >status; })
}
same() {  # same CASE COMMAND ARGS...: the installed and the built program agree
  local name=$1 prog=$2; shift 2
  run "installed/$name" "$bin/$prog" "$@"
  run "built/$name" "$build/$prog/$prog" "$@"
  diff -r "$tmp/installed/$name" "$tmp/built/$name" >&2 || fail "$prog: installed and built runs differ"
  [ "$(cat "$tmp/installed/$name/status")" = 0 ] || fail "$prog: status $(cat "$tmp/installed/$name/status")"
}

ex2=$examples/2d ex1=$examples/1d
same hat2d gridcasc "$ex2/hat_scaling.txt" "$ex2/hat_wavelet.txt" 1 5 1 "$ex2/hat_phiatint.txt"
same hermhat gridjet "$ex2/hermhat_scaling.txt" "$ex2/hermhat_wavelet.txt" 2 5
same hermite linecasc 2 "$ex1/hermite_scaling.txt" "$ex1/hermite_wavelet.txt" data/hermite.dat 6
same bspline3 phiatint "$ex2/bspline3_scaling.txt" 1 data/phi.txt

cd "$tmp/installed"
"$bin/cascadeplot" hat2d pictures >plot2d.out || fail "cascadeplot on the 2-D run failed"
"$bin/cascadeplot" hermhat pictures >>plot2d.out || fail "cascadeplot on the framed run failed"
"$bin/cascadeplot" hermite/data/hermite.dat pictures >plot1d.out || fail "cascadeplot on the 1-D file failed"
printf '%s\n' pictures/hat2d_mat0.png pictures/hat2d_deriv0.png pictures/hermhat_mat0.png \
  pictures/hermhat_mat1.png | cmp - plot2d.out || fail "cascadeplot listed $(cat plot2d.out)"
[ "$(cat plot1d.out)" = pictures/hermite.png ] || fail "cascadeplot listed $(cat plot1d.out)"
/usr/bin/python3 "$examples/check_pictures" 1200x500 $(cat plot2d.out) >/dev/null || fail "2-D pictures"
/usr/bin/python3 "$examples/check_pictures" 900x600 pictures/hermite.png >/dev/null || fail "1-D picture"

# Its failures name it.
if "$bin/cascadeplot" nothing pictures 2>err; then fail "cascadeplot on a missing file ended with 0"; fi
[ "$(cat err)" = "cascadeplot: nothing: missing" ] || fail "cascadeplot said: $(cat err)"
echo "installed gridcasc, gridjet, linecasc, phiatint and cascadeplot run as the built ones"
