#!/usr/bin/env bash
# pip_test.sh SOURCEDIR CMAKE BUILDDIR PYTHON EXAMPLESDIR
# pip install --no-build-isolation --no-index of a copy of the source tree into a venv made
# with --system-site-packages (numpy, matplotlib, setuptools and pybind11 from Debian): the
# venv's python imports the module from its own site-packages, wavefun runs from another
# directory, and the venv's cascadeplot and smoothmap draw. Then cmake --install into a user prefix and into
# a venv: each prefix's python finds the module without PYTHONPATH. Last, the build tree's
# cascadeplot finds the module built beside it, without PYTHONPATH.
set -euo pipefail
src=$1 cmake=$2 build=$3 python=$4 examples=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "pip test: $*" >&2; exit 1; }
unset PYTHONPATH
ex1=$examples/1d

mkdir "$tmp/src"
tar --exclude='./build*' --exclude=./.git --exclude='./data' --exclude='./pictures' -C "$src" -cf - . | tar -C "$tmp/src" -xf -
"$python" -m venv --system-site-packages "$tmp/venv" || fail "python3 -m venv failed (python3-venv)"
venv=$tmp/venv/bin
(cd "$tmp" && "$venv/python" -m pip install --no-build-isolation --no-index "$tmp/src" >pip.log 2>&1) \
  || { tail -30 "$tmp/pip.log" >&2; fail "pip install failed"; }
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
where=$("$venv/python" -c 'import multiwavelet; print(multiwavelet.__file__)')
case $where in "$tmp/venv/lib/python3"*"/site-packages/multiwavelet/__init__.py") ;; *) fail "imported from $where" ;; esac
"$venv/python" - "$ex1" <<'PY' || fail "wavefun in the venv"
import sys
import numpy as np
import multiwavelet as mw
d = sys.argv[1]
x, phi, psi = mw.wavefun(d + "/hermite_scaling.txt", d + "/hermite_wavelet.txt", 6, r=2)
assert np.all(np.diff(x) > 0) and phi.shape == psi.shape == (2, len(x))
u = np.abs(x)
assert np.max(np.abs(phi[0] - np.where(u <= 1, (1 - u) ** 2 * (1 + 2 * u), 0))) < 1e-14
PY
[ "$("$venv/cascadeplot" --version)" = "cascadeplot (multiwavelet) $("$venv/python" -c 'import multiwavelet; print(multiwavelet.__version__)')" ] \
  || fail "the venv's cascadeplot --version: $("$venv/cascadeplot" --version)"
"$venv/cascadeplot" --masks "$ex1/hermite_scaling.txt" "$ex1/hermite_wavelet.txt" --r 2 --n 6 >plot.out \
  || fail "the venv's cascadeplot --masks failed"
[ "$(cat plot.out)" = pictures/hermite_phi_psi.png ] || fail "the venv's cascadeplot listed $(cat plot.out)"
"$venv/smoothmap" "$src/examples/families/orthogonal4.py" --grid angle=0.9:1.1:3 --workers 2 >map.out \
  || fail "the venv's smoothmap failed"
[ "$(head -1 map.out)" = pictures/orthogonal4.png ] || fail "the venv's smoothmap listed $(cat map.out)"
echo "pip install --no-build-isolation: the module, cascadeplot and smoothmap run from the venv"

# cmake --install: a user prefix (read with PYTHONUSERBASE, as ~/.local is) and a venv.
"$cmake" --install "$build" --prefix "$tmp/user" >/dev/null || fail "cmake --install into a user prefix"
where=$(PYTHONUSERBASE=$tmp/user "$python" -c 'import multiwavelet; print(multiwavelet.__file__)') \
  || fail "the user prefix's module does not import"
case $where in "$tmp/user/lib/python3"*"/site-packages/multiwavelet/__init__.py") ;; *) fail "user prefix: imported from $where" ;; esac
"$python" -m venv --system-site-packages "$tmp/venv2"
"$cmake" --install "$build" --prefix "$tmp/venv2" >/dev/null || fail "cmake --install into a venv"
where=$("$tmp/venv2/bin/python" -c 'import multiwavelet; print(multiwavelet.__file__)') || fail "the venv's module does not import"
case $where in "$tmp/venv2/lib/python3"*"/site-packages/multiwavelet/__init__.py") ;; *) fail "venv prefix: imported from $where" ;; esac
echo "cmake --install: the module where a user prefix's and a venv's python look"

# The build tree's cascadeplot and the source tree's examples/plot, without PYTHONPATH.
"$build/cascadeplot" --masks "$ex1/hat_scaling.txt" "$ex1/hat_wavelet.txt" --r 1 --n 4 --out beside >/dev/null \
  || fail "the build tree's cascadeplot does not find the module beside it"
echo "the build tree's cascadeplot finds the module built beside it"
