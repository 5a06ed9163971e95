"""The calls of the extension _core with the masks and start values as it takes them: a file
name goes as the file system's bytes (the run reads it as the programs read it, whatever the
name's encoding); arrays go to the runs as they are,
(support, values). The public calls (_cascades.py, _wavefun.py) check their arguments before
they come here."""

import os

from . import _args, _core


def read_mask2d(path, r):
    """A 2-D mask file, read as gridcasc reads it: (support, coeffs)."""
    return _core.read_mask2d(os.fsencode(path), r)


def read_mask1d(path, r):
    """A 1-D mask file, read as linecasc reads it: (support, coeffs)."""
    return _core.read_mask1d(os.fsencode(path), r)


def _checked(name, support, values, shape):
    values = _args.reals(name, values)
    if values.shape != tuple(shape):
        raise ValueError("%s: the values have the shape %s; the box %s needs %s" %
                         (name, values.shape, tuple(support), tuple(shape)))
    return values


def _integers(name, ends, count):
    """The ends of a support or a box: count integers (a float such as 0.5 or a string is a
    TypeError, not truncated)."""
    ends = tuple(ends)
    if len(ends) != count:
        raise ValueError("%s: the box must have %d integers, not %r" % (name, count, ends))
    return tuple(_args.integer(name + " box", v) for v in ends)


def _box_and_values(start, maker):
    """start as (box, values): a pair as given, or the dict that maker() returns."""
    if isinstance(start, dict):
        if "box" not in start or "values" not in start:
            raise ValueError("start: a dict must hold the box and the values, as %s() gives them" % maker)
        return start["box"], start["values"]
    return start


def _given(x):
    return isinstance(x, (str, bytes, os.PathLike))


def _mask2d_arg(mask, r):
    """A 2-D mask as the run takes it: a file's name, or (support, coeffs) as values."""
    if _given(mask):
        return os.fsencode(mask)
    support, coeffs = mask
    k1lo, k1hi, k2lo, k2hi = _integers("mask", support, 4)
    if k1hi < k1lo or k2hi < k2lo:
        raise ValueError("mask: the support %s has a high end below its low end" % (tuple(support),))
    return (k1lo, k1hi, k2lo, k2hi), _checked("mask", support, coeffs, (k1hi - k1lo + 1, k2hi - k2lo + 1, r, r))


def _start2d_arg(start, r):
    """None, a PhiatInt file's name, or (box, values (r, ny, nx))."""
    if start is None or _given(start):
        return None if start is None else os.fsencode(start)
    box, values = _box_and_values(start, "phiatint")
    xlo, xhi, ylo, yhi = _integers("start", box, 4)
    if xhi < xlo or yhi < ylo:
        raise ValueError("start: the box %s has a high end below its low end" % (tuple(box),))
    return (xlo, xhi, ylo, yhi), _checked("start", box, values, (r, yhi - ylo + 1, xhi - xlo + 1))


def _mask1d_arg(mask, r):
    """A 1-D mask as the run takes it: a file's name, or (support, coeffs) as values."""
    if _given(mask):
        return os.fsencode(mask)
    support, coeffs = mask
    low, high = _integers("mask", support, 2)
    if high < low:
        raise ValueError("mask: the support %s has a high end below its low end" % (tuple(support),))
    return (low, high), _checked("mask", support, coeffs, (high - low + 1, r, r))


def _start1d_arg(start, r):
    """None, a 1-D PhiatInt file's name, or (range, values (r, hi - lo + 1))."""
    if start is None or _given(start):
        return None if start is None else os.fsencode(start)
    box, values = _box_and_values(start, "phiatint1d")
    lo, hi = _integers("start", box, 2)
    if hi < lo:
        raise ValueError("start: the range %s has a high end below its low end" % (tuple(box),))
    return (lo, hi), _checked("start", box, values, (r, hi - lo + 1))


def cascade2d(scaling, wavelet, r, n, ratio, start, jet):
    """gridcasc's run (jet: gridjet's) as (x, y, psi, dpsi); start None for the unit start."""
    s, w = _mask2d_arg(scaling, r), _mask2d_arg(wavelet, r)
    return _core.cascade2d(s, w, r, n, ratio, _start2d_arg(start, r), jet)


def cascade1d(scaling, wavelet, r, n, dilation, start):
    """linecasc's run as (x, psi); start None for the unit start."""
    s, w = _mask1d_arg(scaling, r), _mask1d_arg(wavelet, r)
    return _core.cascade1d(s, w, r, n, dilation, _start1d_arg(start, r))


def phiatint2d(scaling, r, entries):
    """phiatint's analysis of a 2-D scaling mask as its dict; entries: the dilation matrix's
    a, b, c, d, or none for 2I."""
    return _core.phiatint2d(_mask2d_arg(scaling, r), r, entries)


def phiatint1d(scaling, r, dilation):
    """phiatint --1d's analysis as its dict."""
    return _core.phiatint1d(_mask1d_arg(scaling, r), r, dilation)


def cascadematrix(scaling, wavelet, r, n, entries):
    """The cascade under the dilation matrix a, b, c, d from phiatint's values for it, as
    (x, y, phi, psi) at the lattice points."""
    return _core.cascadematrix(_mask2d_arg(scaling, r), _mask2d_arg(wavelet, r), r, n, entries)
