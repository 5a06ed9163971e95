"""Masks as objects: the coefficient matrices with their support and multiplicity r, from a
mask file, from arrays or from a filter bank; every coefficient a finite double."""

import math
import os

import numpy as np

from . import _args, _runs


def _numbers(values):
    # %.17g reads back with %lf to the same double.
    return " ".join("%.17g" % v for v in values.ravel())


def _written(path, lines):
    """The file complete, or removed: a 2-D mask file cut short reads as a mask with zeros
    where its records stop. A device or a pipe is written directly and never removed."""
    try:
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
    except BaseException:
        if os.path.isfile(path):
            os.remove(path)
        raise


def _finite(coeffs, where, lows):
    """Refuses a NaN or an infinity as phiatint refuses them, naming the first."""
    bad = np.argwhere(~np.isfinite(coeffs))
    if bad.size:
        *k, row, col = (int(v) for v in bad[0])
        at = ", ".join(str(low + i) for low, i in zip(lows, k))
        raise ValueError("%s: row %d, column %d of the coefficient at %s is %s; every value of a mask must be "
                         "a finite number." % (where, row, col, at if len(k) == 1 else "(%s)" % at,
                                               coeffs[tuple(bad[0])]))


class _Mask:
    """What the 1-D and the 2-D mask share: support, coeffs, r, iteration as (support, coeffs)."""

    __slots__ = ("support", "coeffs", "r")

    def __iter__(self):
        return iter((self.support, self.coeffs))

    def __eq__(self, other):
        return (type(other) is type(self) and self.support == other.support
                and np.array_equal(self.coeffs, other.coeffs))

    def __repr__(self):
        return "%s(support=%s, r=%d)" % (type(self).__name__, self.support, self.r)

    def sum(self):
        """The sum of the coefficient matrices (r x r), summed in the order the programs sum."""
        total = np.zeros((self.r, self.r))
        for m in self.coeffs.reshape(-1, self.r, self.r):
            total = total + m
        return total


class Mask1D(_Mask):
    """A 1-D mask: the r x r matrices P_k for k = low .. high of phi(x) = sum_k P_k phi(d x - k).

    Mask1D(support, coeffs): support (low, high), coeffs of shape (high - low + 1, r, r), or of
    shape (high - low + 1,) for r = 1. Also Mask1D.from_file(path, r), Mask1D.from_array(coeffs,
    low=0) and Mask1D.from_filter(taps, low=0). mask.support, mask.coeffs and mask.r; unpacked,
    a mask is (support, coeffs)."""

    __slots__ = ()

    def __init__(self, support, coeffs):
        low, high = (_args.integer("support", v) for v in support)
        c = _args.reals("mask", coeffs)
        if c.ndim == 1:
            c = c.reshape(-1, 1, 1)
        if c.ndim != 3 or c.shape[1] != c.shape[2] or c.shape[1] < 1:
            raise ValueError("mask: coeffs must have the shape (length, r, r), not %s" % (c.shape,))
        if high < low or c.shape[0] != high - low + 1:
            raise ValueError("mask: the support (%d, %d) holds %d coefficients; coeffs has %d"
                             % (low, high, max(0, high - low + 1), c.shape[0]))
        _finite(c, "mask", (low,))
        self.support, self.coeffs, self.r = (low, high), c, c.shape[1]

    @classmethod
    def from_file(cls, path, r):
        """A 1-D mask file (linecasc's format), read as linecasc reads it."""
        return cls._of_file(path, *cls._read(path, r))

    @staticmethod
    def _read(path, r):
        return _args.opened(_runs.read_mask1d, [path], path, _args.multiplicity(r))

    @classmethod
    def _of_file(cls, path, support, coeffs):
        _finite(coeffs, os.fsdecode(path), support[:1])
        return cls(support, coeffs)

    @classmethod
    def from_array(cls, coeffs, low=0):
        """coeffs[k - low] = P_k: shape (length, r, r), or (length,) for r = 1."""
        c = _args.reals("mask", coeffs)
        if c.ndim < 1:
            raise ValueError("mask: coeffs must have the shape (length, r, r), not %s" % (c.shape,))
        low = _args.integer("low", low)
        return cls((low, low + len(c) - 1), c)

    @classmethod
    def from_filter(cls, taps, low=0):
        """A filter of a PyWavelets-style bank (rec_lo for the scaling mask, rec_hi for the
        wavelet mask), normalised to sum sqrt 2: the mask is the filter times sqrt 2, so that
        phi(x) = sum_k sqrt(2) rec_lo[k] phi(2x - k)."""
        c = _args.reals("from_filter", taps)
        if c.ndim != 1:
            raise ValueError("from_filter: the taps must be a 1-D array, not of the shape %s" % (c.shape,))
        return cls.from_array(c * math.sqrt(2.0), low)

    def write(self, path):
        """The mask as a linecasc mask file (%.17g: the same doubles read back)."""
        _written(path, ["%d %d" % self.support] + [_numbers(m) for m in self.coeffs])


class Mask2D(_Mask):
    """A 2-D mask: the r x r matrices P_k for k in [k1lo, k1hi] x [k2lo, k2hi] of
    phi(x) = sum_k P_k phi(2x - k).

    Mask2D(support, coeffs): support (k1lo, k1hi, k2lo, k2hi), coeffs of shape (k1hi - k1lo + 1,
    k2hi - k2lo + 1, r, r), coeffs[k1 - k1lo, k2 - k2lo] the matrix at (k1, k2), or of shape
    (n1, n2) for r = 1. Also Mask2D.from_file(path, r), Mask2D.from_array(coeffs, low=(0, 0))
    and Mask2D.tensor(a, b) of two 1-D masks of multiplicity 1."""

    __slots__ = ()

    def __init__(self, support, coeffs):
        k1lo, k1hi, k2lo, k2hi = (_args.integer("support", v) for v in support)
        c = _args.reals("mask", coeffs)
        if c.ndim == 2:
            c = c.reshape(c.shape + (1, 1))
        if c.ndim != 4 or c.shape[2] != c.shape[3] or c.shape[2] < 1:
            raise ValueError("mask: coeffs must have the shape (n1, n2, r, r), not %s" % (c.shape,))
        if k1hi < k1lo or k2hi < k2lo or c.shape[:2] != (k1hi - k1lo + 1, k2hi - k2lo + 1):
            raise ValueError("mask: the support %s needs coeffs of the shape (%d, %d, r, r), not %s"
                             % ((k1lo, k1hi, k2lo, k2hi), k1hi - k1lo + 1, k2hi - k2lo + 1, c.shape))
        _finite(c, "mask", (k1lo, k2lo))
        self.support, self.coeffs, self.r = (k1lo, k1hi, k2lo, k2hi), c, c.shape[2]

    @classmethod
    def from_file(cls, path, r):
        """A 2-D mask file (gridcasc's format), read as gridcasc reads it."""
        return cls._of_file(path, *cls._read(path, r))

    @staticmethod
    def _read(path, r):
        return _args.opened(_runs.read_mask2d, [path], path, _args.multiplicity(r))

    @classmethod
    def _of_file(cls, path, support, coeffs):
        _finite(coeffs, os.fsdecode(path), support[::2])
        return cls(support, coeffs)

    @classmethod
    def from_array(cls, coeffs, low=(0, 0)):
        """coeffs[k1 - low[0], k2 - low[1]] = P_k: shape (n1, n2, r, r), or (n1, n2) for r = 1."""
        c = _args.reals("mask", coeffs)
        if c.ndim < 2:
            raise ValueError("mask: coeffs must have the shape (n1, n2, r, r), not %s" % (c.shape,))
        l1, l2 = (_args.integer("low", v) for v in low)
        return cls((l1, l1 + c.shape[0] - 1, l2, l2 + c.shape[1] - 1), c)

    @classmethod
    def tensor(cls, a, b):
        """The tensor product of two 1-D masks of multiplicity 1 for the dilation 2:
        P_(k1, k2) = a_k1 b_k2, the mask of phi_a(x) phi_b(y) (sum 4 where a and b sum to 2)."""
        if a.r != 1 or b.r != 1:
            raise ValueError("tensor: both masks must have the multiplicity 1")
        c = np.outer(a.coeffs[:, 0, 0], b.coeffs[:, 0, 0])
        return cls((a.support[0], a.support[1], b.support[0], b.support[1]), c)

    def write(self, path):
        """The mask as a gridcasc mask file (%.17g: the same doubles read back)."""
        n1, n2 = self.coeffs.shape[:2]
        records = ["%d %d %s" % (i, j, _numbers(self.coeffs[i, j])) for i in range(n1) for j in range(n2)]
        _written(path, ["%d %d %d %d" % self.support] + records + ["-1"])


def filter_bank_masks(bank):
    """The scaling and the wavelet mask (Mask1D, r = 1, dilation 2) of an orthogonal filter
    bank in PyWavelets' convention: an object with rec_lo and rec_hi, or the four filters
    (dec_lo, dec_hi, rec_lo, rec_hi) of its filter_bank; each mask is the filter times sqrt 2."""
    if hasattr(bank, "rec_lo") and hasattr(bank, "rec_hi"):
        lo, hi = bank.rec_lo, bank.rec_hi
    else:
        filters = list(bank)
        if len(filters) != 4:
            raise ValueError("filter bank: four filters (dec_lo, dec_hi, rec_lo, rec_hi) are needed, not %d"
                             % len(filters))
        lo, hi = filters[2], filters[3]
    return Mask1D.from_filter(lo), Mask1D.from_filter(hi)
