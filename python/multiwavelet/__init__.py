"""The cascades of refinable function vectors and their wavelets with r x r matrix masks, as
numpy arrays: the very doubles that gridcasc, gridjet and linecasc write to their data files,
computed by the same routines on every core, without the text in between; and phiatint's check
of a scaling mask (values at the integer points, sum rules, Sobolev exponent).

A mask is given as the name of a mask file or as a Mask2D / Mask1D (support, coefficients).
Failures raise what the programs would report: ValueError for input they refuse, OSError for a
file they cannot open, MemoryError for "Could not allocate memery!", each with the programs'
message. What the programs print on the console is not shown; their warnings on standard error
become RuntimeWarnings.

    import multiwavelet as mw
    x, y, psi, dpsi = mw.cascade2d("hat_scaling.txt", "hat_wavelet.txt", r=1, n=6)
"""

import os
import tempfile
import warnings
from collections import namedtuple

import numpy as np

from . import _core

__all__ = ["Mask2D", "Mask1D", "Cascade2D", "Cascade1D", "read_mask2d", "read_mask1d", "cascade2d",
           "cascade1d", "phiatint", "phiatint1d", "survey", "family", "SurveyInterrupted"]

Mask2D = namedtuple("Mask2D", "support coeffs")
Mask2D.__doc__ = """A 2-D mask: support (k1lo, k1hi, k2lo, k2hi) and coeffs of shape
(k1hi - k1lo + 1, k2hi - k2lo + 1, r, r), coeffs[k1 - k1lo, k2 - k2lo] the coefficient matrix at (k1, k2)."""
Mask1D = namedtuple("Mask1D", "support coeffs")
Mask1D.__doc__ = """A 1-D mask: support (low, high) and coeffs of shape (high - low + 1, r, r)."""
Cascade2D = namedtuple("Cascade2D", "x y psi dpsi")
Cascade2D.__doc__ = """x (nx), y (ny), psi (r, ny, nx): psi[c, j, i] is component c at (x[i], y[j]); dpsi
the mixed difference quotients of gridcasc's deriv files (None for gridjet)."""
Cascade1D = namedtuple("Cascade1D", "x psi")
Cascade1D.__doc__ = """x (N), psi (r, N): the lines of linecasc's data file, its zero lines at the support's
ends included."""


def _arg(name, v):
    # The programs' numbers are 32-bit integers: one beyond them is refused as they refuse a
    # bad argument, not passed on cut.
    v = int(v)
    if not -2**31 <= v < 2**31:
        raise ValueError('Bad %s "%d": it must be an integer within the 32-bit range.' % (name, v))
    return v


def read_mask2d(path, r):
    """A 2-D mask file, read as gridcasc reads it."""
    support, coeffs = _core.read_mask2d(os.fspath(path), _arg("multiplicity", r))
    return Mask2D(support, coeffs)


def read_mask1d(path, r):
    """A 1-D mask file, read as linecasc reads it."""
    support, coeffs = _core.read_mask1d(os.fspath(path), _arg("multiplicity", r))
    return Mask1D(support, coeffs)


def _number(v):
    # %.17g reads back with %lf to the same double.
    return "%.17g" % v


def _checked(name, support, values, shape):
    values = np.asarray(values, dtype=np.float64)
    if values.shape != tuple(shape):
        raise ValueError("%s: the values have the shape %s; the box %s needs %s" %
                         (name, values.shape, tuple(support), tuple(shape)))
    return values


def _mask2d_text(mask, r):
    support, coeffs = mask
    k1lo, k1hi, k2lo, k2hi = (int(v) for v in support)
    if k1hi < k1lo or k2hi < k2lo:
        raise ValueError("mask: the support %s has a high end below its low end" % (tuple(support),))
    c = _checked("mask", support, coeffs, (k1hi - k1lo + 1, k2hi - k2lo + 1, r, r))
    lines = ["%d %d %d %d" % (k1lo, k1hi, k2lo, k2hi)]
    for i in range(c.shape[0]):
        for j in range(c.shape[1]):
            lines.append("%d %d %s" % (i, j, " ".join(_number(v) for v in c[i, j].ravel())))
    lines.append("-1")
    return "\n".join(lines) + "\n"


def _mask1d_text(mask, r):
    support, coeffs = mask
    low, high = (int(v) for v in support)
    if high < low:
        raise ValueError("mask: the support %s has a high end below its low end" % (tuple(support),))
    c = _checked("mask", support, coeffs, (high - low + 1, r, r))
    lines = ["%d %d" % (low, high)]
    lines += [" ".join(_number(v) for v in m.ravel()) for m in c]
    return "\n".join(lines) + "\n"


def _box_and_values(start, maker):
    """start as (box, values): a pair as given, or the dict that maker() returns."""
    if isinstance(start, dict):
        if "box" not in start or "values" not in start:
            raise ValueError("start: a dict must hold the box and the values, as %s() gives them" % maker)
        return start["box"], start["values"]
    return start


def _start_text(start, r):
    box, values = _box_and_values(start, "phiatint")
    xlo, xhi, ylo, yhi = (int(v) for v in box)
    if xhi < xlo or yhi < ylo:
        raise ValueError("start: the box %s has a high end below its low end" % (tuple(box),))
    v = _checked("start", box, values, (r, yhi - ylo + 1, xhi - xlo + 1))
    lines = ["%d %d %d %d" % (xlo, xhi, ylo, yhi)]
    for i in range(v.shape[2]):
        for j in range(v.shape[1]):
            lines.append("%d %d %s" % (i, j, " ".join(_number(x) for x in v[:, j, i])))
    lines.append("-1")
    return "\n".join(lines) + "\n"


class _Inputs:
    """Names of input files: a name given stays; arrays are written to a scratch file in the
    programs' format, removed when the call is done."""

    def __enter__(self):
        self._dir = None
        return self

    def __exit__(self, *exc):
        if self._dir is not None:
            self._dir.cleanup()

    def path(self, given, text, r, name):
        if isinstance(given, (str, bytes, os.PathLike)):
            return os.fsdecode(given)
        if self._dir is None:
            self._dir = tempfile.TemporaryDirectory(prefix="multiwavelet.")
        path = os.path.join(self._dir.name, name)
        with open(path, "w") as f:
            f.write(text(given, r))
        return path


def cascade2d(scaling, wavelet, r, n, ratio=1, start=None, variant="gridcasc"):
    """The 2-D cascade to level n and the wavelet step, sampled at every ratio-th index.

    start: the values at the integer points, a PhiatInt file or (box, values) with values of
    shape (r, ny, nx), or phiatint()'s result; None for phi(0) = [1, 0, ..., 0].
    variant "gridjet": gridjet's run (the unit value at the origin always) and its framed
    layout (x and y between the support's ends, psi within a border of zeros, no dpsi)."""
    if variant not in ("gridcasc", "gridjet"):
        raise ValueError('variant must be "gridcasc" or "gridjet", not %r' % (variant,))
    r, n, ratio = _arg("multiplicity", r), _arg("iteration", n), _arg("ratio", ratio)
    with _Inputs() as inputs:
        s = inputs.path(scaling, _mask2d_text, r, "scaling.txt")
        w = inputs.path(wavelet, _mask2d_text, r, "wavelet.txt")
        p = "" if start is None else inputs.path(start, _start_text, r, "phiatint.txt")
        return Cascade2D(*_core.cascade2d(s, w, r, n, ratio, p, variant == "gridjet"))


def _start1d_text(start, r):
    box, values = _box_and_values(start, "phiatint1d")
    lo, hi = (int(v) for v in box)
    if hi < lo:
        raise ValueError("start: the range %s has a high end below its low end" % (tuple(box),))
    v = _checked("start", box, values, (r, hi - lo + 1))
    lines = ["%d %d" % (lo, hi)]
    lines += ["%d %s" % (i, " ".join(_number(x) for x in v[:, i])) for i in range(v.shape[1])]
    lines.append("-1")
    return "\n".join(lines) + "\n"


def cascade1d(scaling, wavelet, r, n, dilation=2, start=None):
    """The 1-D cascade with the given dilation to level n and the wavelet samples.

    start: phi at the integers, a 1-D PhiatInt file, (range, values) with values of shape
    (r, hi - lo + 1), or phiatint1d()'s result; then the samples are psi's own values at the
    grid points j / dilation^n of its support, each at its own abscissa (linecasc with the file)."""
    r, n, dilation = _arg("multiplicity", r), _arg("iteration", n), _arg("dilation", dilation)
    with _Inputs() as inputs:
        s = inputs.path(scaling, _mask1d_text, r, "scaling.txt")
        w = inputs.path(wavelet, _mask1d_text, r, "wavelet.txt")
        p = "" if start is None else inputs.path(start, _start1d_text, r, "phiatint.txt")
        return Cascade1D(*_core.cascade1d(s, w, r, n, dilation, p))


def phiatint(scaling, r, matrix=None):
    """phiatint's check of a 2-D scaling mask, as a dict: box and values (r, ny, nx) at the
    integer points, eigenvalues of the operator there, mask_sum and its eigenvalues, sum_rules,
    transition_eigenvalues, rho, sobolev_exponent (None where the report gives none),
    sobolev_exponent_is_bound, dilation_matrix, converges, warnings and the report text.
    matrix=((a, b), (c, d)) is phiatint --matrix a b c d: the dilation matrix in place of 2I."""
    r = _arg("multiplicity", r)
    entries = [] if matrix is None else [_arg("dilation matrix entry", v) for row in matrix for v in row]
    with _Inputs() as inputs:
        return _core.phiatint2d(inputs.path(scaling, _mask2d_text, r, "scaling.txt"), r, entries)


def phiatint1d(scaling, r, dilation=2):
    """phiatint --1d: the check of a 1-D scaling mask, as a dict: box (lo, hi), the integers of
    phi's support, and values (r, hi - lo + 1) there (cascade1d's start), eigenvalues of the
    operator there, and the keys of phiatint() for the mask and its transition operator. Each
    of its warnings is also raised as a RuntimeWarning."""
    r, dilation = _arg("multiplicity", r), _arg("dilation", dilation)
    with _Inputs() as inputs:
        result = _core.phiatint1d(inputs.path(scaling, _mask1d_text, r, "scaling.txt"), r, dilation)
    for w in result["warnings"]:
        warnings.warn(w, RuntimeWarning, stacklevel=2)
    return result


from .family import family  # noqa: E402
from .survey import SurveyInterrupted, survey  # noqa: E402
