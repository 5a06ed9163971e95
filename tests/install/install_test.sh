#!/usr/bin/env bash
# install_test.sh CMAKE BUILDDIR EXAMPLESDIR CPACK VERSION
# Installs BUILDDIR into a fresh prefix, then, in a directory of its own, runs each installed
# program on a bundled example and the built one on the same files: standard output, standard
# error, status and data files must be the same. The installed cascadeplot then draws both
# runs with the system's python3 and no path into the source tree. Then --help, --version and
# the manual pages; last the Debian package from cpack, unpacked with dpkg-deb.
set -euo pipefail
cmake=$1 build=$2 examples=$3 cpack=$4 version=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" || fail "cmake --install failed"
bin=$tmp/prefix/bin
for p in gridcasc gridjet linecasc phiatint cascadeplot smoothmap; do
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

# The conventions: --help and --version answer on standard output with status 0; the manual
# pages are installed and man reads them.
for p in gridcasc gridjet linecasc phiatint cascadeplot smoothmap; do
  "$bin/$p" --help >help.out 2>help.err || fail "$p --help ended with $?"
  [ -s help.out ] && [ ! -s help.err ] || fail "$p --help: nothing on standard output, or something on error"
  grep -q "^$p: " help.out || fail "$p --help has no description line"
  [ "$("$bin/$p" --version)" = "$p (multiwavelet) $version" ] || fail "$p --version said $("$bin/$p" --version)"
  page=$tmp/prefix/share/man/man1/$p.1.gz
  [ -f "$page" ] || fail "$page not installed"
done
if command -v man >/dev/null; then
  MANWIDTH=80 man -l "$tmp/prefix/share/man/man1/gridcasc.1.gz" >man.out 2>man.err || fail "man -l gridcasc.1.gz failed"
  grep -q "^NAME" man.out && grep -Eq "gridcasc +scalingmask +waveletmask" man.out || fail "man -l gridcasc.1: $(head -3 man.out)"
else
  echo "man is not installed: the manual page is not rendered"
fi
echo "installed gridcasc, gridjet, linecasc, phiatint, cascadeplot and smoothmap run as the built ones"

# The Debian package, unpacked into a root of its own: its programs, the plot command and the
# module run from there (the module through PYTHONPATH, the plot command's --masks with it).
if ! command -v dpkg-deb >/dev/null; then
  echo "dpkg-deb is not installed: the Debian package is not checked"
  exit 0
fi
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(ls "$tmp"/pkg/multiwavelet_"$version"_*.deb) || fail "no multiwavelet_${version}_*.deb"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libgomp1 libstdc++6 python3 python3-numpy python3-matplotlib; do
  case ", $depends," in *", $d "*|*", $d,"*) ;; *) fail "the package does not depend on $d: $depends" ;; esac
done
root=$tmp/root
dpkg-deb -x "$deb" "$root"
for p in gridcasc gridjet linecasc phiatint cascadeplot smoothmap; do
  page=$root/usr/share/man/man1/$p.1.gz
  [ -x "$root/usr/bin/$p" ] && [ -f "$page" ] || fail "the package lacks $p or its page"
  # Every example mask the page names is in the package.
  for named in $(gzip -dc "$page" | grep -o '/usr/share/doc/multiwavelet/examples/[^ ]*'); do
    compgen -G "$root$named" >/dev/null || fail "$p.1 names $named, which the package lacks"
  done
done
for f in copyright changelog.gz examples/1d/hermite_scaling.txt examples/2d/hat_phiatint.txt; do
  [ -f "$root/usr/share/doc/multiwavelet/$f" ] || fail "the package lacks /usr/share/doc/multiwavelet/$f"
done
site=$(cd "$root/usr" && ls -d lib/python3*/dist-packages 2>/dev/null) || true
if [ -n "$site" ]; then
  [ "$site" = lib/python3/dist-packages ] || fail "the module is in /usr/$site, not /usr/lib/python3/dist-packages"
  # The directory under /usr that /usr/bin/python3 reads.
  /usr/bin/python3 -c "import sys; sys.exit('/usr/$site' not in sys.path)" || fail "/usr/$site is not on python3's path"
fi
mkdir -p "$tmp/deb/data"
cd "$tmp/deb"
"$root/usr/bin/gridcasc" "$ex2/hat_scaling.txt" "$ex2/hat_wavelet.txt" 1 5 1 "$ex2/hat_phiatint.txt" >stdout 2>stderr \
  || fail "the package's gridcasc failed"
diff -r data "$tmp/built/hat2d/data" >&2 || fail "the package's gridcasc wrote other files"
"$root/usr/bin/phiatint" --1d "$ex1/daub4_scaling.txt" 1 >phi.out || fail "the package's phiatint failed"
[ "$("$root/usr/bin/linecasc" --version)" = "linecasc (multiwavelet) $version" ] || fail "the package's linecasc --version"
if [ -n "$site" ]; then
  export PYTHONPATH=$root/usr/$site
  /usr/bin/python3 -c "import multiwavelet, sys; sys.exit(not multiwavelet.__file__.startswith('$root'))" \
    || fail "the module does not import from the package's root"
  "$root/usr/bin/cascadeplot" --masks "$ex1/hermite_scaling.txt" "$ex1/hermite_wavelet.txt" --r 2 --n 6 >plot.out \
    || fail "the package's cascadeplot --masks failed"
  /usr/bin/python3 "$examples/check_pictures" --not-blank 1200x500 pictures/hermite_phi_psi.png >/dev/null \
    || fail "the package's cascadeplot --masks picture"
  "$root/usr/bin/smoothmap" "$root/usr/share/multiwavelet/families/orthogonal4.py" --grid angle=0.5:1.5:5 \
    --workers 2 >map.out || fail "the package's smoothmap on its orthogonal4 family failed"
  /usr/bin/python3 "$examples/check_pictures" --not-blank 1200x500 pictures/orthogonal4.png >/dev/null \
    || fail "the package's smoothmap picture"
  echo "the package's programs, cascadeplot, smoothmap and module run from its unpacked root"
else
  echo "the package's programs run from its unpacked root (built without the module)"
fi

# lintian, where it is installed: no error and no warning.
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >lintian.out 2>lintian.err || true
  if grep -E '^[EW]: ' lintian.out >&2; then fail "lintian finds the above in the package"; fi
  echo "lintian accepts the package"
else
  echo "lintian is not installed: the package is not checked by it"
fi
