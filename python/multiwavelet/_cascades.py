"""The public calls of the programs' runs: the cascades from the exact start by default, and
phiatint's analysis. The arguments are checked here (integers that are integers, finite
masks); the runs themselves are the programs' (_runs)."""

import os
import warnings

import numpy as np

from . import _args, _runs
from ._masks import Mask1D, Mask2D
from ._results import Cascade1D, Cascade2D, LatticeCascade2D

# phiatint's tolerance for the eigenvalue |det| of a mask's sum (phiatint/mask/masksum.h).
DET_TOLERANCE = 1e-9


def mask_of(given, r, kind, what):
    """(mask object, what the run is given): a file name stays a name (the run reads it and
    names it in its messages), read here too for the checks when it can be read; a Mask, a
    (support, coeffs) pair or an array becomes a Mask of the kind."""
    if _args.isfile(given):
        if r is None:
            raise TypeError("%s: r is needed for a mask file" % what)
        try:
            read = kind._read(given, r)
        except (OSError, ValueError):
            return None, os.fsdecode(given)  # the run raises the programs' own refusal
        return kind._of_file(given, *read), os.fsdecode(given)
    other = Mask2D if kind is Mask1D else Mask1D
    if isinstance(given, other):
        raise TypeError("%s: a %s where a %s is needed" % (what, other.__name__, kind.__name__))
    if isinstance(given, kind):
        mask = given
    elif isinstance(given, np.ndarray):
        mask = kind.from_array(given)
    else:
        try:
            support, coeffs = given
        except (TypeError, ValueError):
            raise TypeError("%s: a mask file, a %s, a pair (support, coeffs) or a numpy array, not %r"
                            % (what, kind.__name__, given)) from None
        mask = kind(support, coeffs)
    if r is not None and mask.r != r:
        raise ValueError("%s: the mask has the multiplicity %d, not r = %d" % (what, mask.r, r))
    return mask, mask


def multiplicity_of(r, *masks):
    """r as given, or the multiplicity the mask objects carry."""
    if r is not None:
        return _args.multiplicity(r)
    for given in masks:
        if isinstance(given, (Mask1D, Mask2D)):
            return given.r
    raise TypeError("r is needed where the masks are not Mask1D or Mask2D objects")


def sum_eigenvalues(mask):
    return np.linalg.eigvals(mask.sum()) if mask is not None else np.empty(0)


def dilation_hint(mask, det, oned):
    """Where the mask's sum lacks the eigenvalue |det|: the dilation it fits where it has
    another integer eigenvalue e of modulus at least 2, else the factor that normalises it."""
    eigenvalues = sum_eigenvalues(mask)
    if not eigenvalues.size or any(abs(l - det) <= det * DET_TOLERANCE for l in eigenvalues):
        return ""
    for l in sorted(eigenvalues, key=abs, reverse=True):
        e = round(l.real)
        if abs(e) >= 2 and abs(l - e) <= abs(e) * DET_TOLERANCE:
            if oned:
                return (" The sum of the scaling mask has the eigenvalue %d, not %d: the mask fits the dilation %d "
                        "(dilation=%d)." % (e, det, e, e))
            return (" The sum of the scaling mask has the eigenvalue %d, not %d: the mask fits a dilation matrix "
                    "of determinant %d (phiatint(..., matrix=...)), not the cascade's 2I." % (e, det, e))
    real = [l.real for l in eigenvalues if abs(l.imag) <= 1e-12 * max(1.0, abs(l))]
    if not any(real):
        return (" The sum of the scaling mask has no real eigenvalue%s: no scaling of it is normalised."
                % (" but 0" if real else ""))
    real = [l for l in real if l != 0]
    nearest = min(real, key=lambda l: abs(l - det))
    return (" The sum of the scaling mask does not have the eigenvalue %d (the real one nearest is %.17g): the "
            "mask times %.17g is normalised." % (det, nearest, det / nearest))


def unnormalised_warning(mask, det):
    """phiatint's warning for a sum without the eigenvalue |det|, for the unit start, where
    the analysis is not run."""
    eigenvalues = sum_eigenvalues(mask)
    if mask is None or any(abs(l - det) <= det * DET_TOLERANCE for l in eigenvalues):
        return
    warnings.warn("The sum of the scaling mask does not have the eigenvalue %d (its eigenvalues are %s): the "
                  "mask is not normalised, so the cascade does not converge to a refinable function vector."
                  % (det, ", ".join("%.6g" % v if not np.iscomplex(v) else str(np.round(v, 6))
                                    for v in eigenvalues)), RuntimeWarning, stacklevel=4)


def analysed(analysis, mask, det, oned, *args):
    """phiatint's analysis of the scaling mask, its warnings as RuntimeWarnings; where it
    finds no values to vouch for, a ValueError with its reason, the dilation the mask's sum
    fits where it fits another, and the report (err.report)."""
    try:
        check = _args.opened(analysis, args[:1], *args)
    except ValueError as e:
        if getattr(e, "kind", None) != "notvouched":
            raise
        reason = str(e)
        if reason.startswith("phiatint: "):
            reason = reason[len("phiatint: "):]
        error = ValueError("The scaling mask gives no cascade: phiatint finds no values at the integer points "
                           "(%s).%s" % (reason.rstrip("."), dilation_hint(mask, det, oned)))
        error.report, error.status, error.kind = getattr(e, "report", ""), e.status, e.kind
        raise error from None
    for w in check["warnings"]:
        warnings.warn(w, RuntimeWarning, stacklevel=4)
    return check


def start_of(start, exact):
    """start: "exact" (phiatint's values, from exact()), "unit" (the programs' start, phi(0) =
    e_0), a PhiatInt file, (box, values) or a phiatint dict."""
    if isinstance(start, str) and start in ("exact", "unit"):
        return exact() if start == "exact" else None
    if start is None:
        raise TypeError('start: "exact", "unit", a PhiatInt file, (box, values) or a phiatint dict, not None')
    return start


def matrix_entries(matrix):
    """((a, b), (c, d)) as the four integers phiatint --matrix takes."""
    rows = [list(row) for row in matrix]
    if len(rows) != 2 or any(len(row) != 2 for row in rows):
        raise ValueError("matrix: it must be ((a, b), (c, d)), not %r" % (matrix,))
    return [_args.integer("dilation matrix entry", v) for row in rows for v in row]


def cascade_matrix(scaling, wavelet, r, n, matrix):
    """(x, y, phi, psi) at the lattice points M^-n j, from phiatint's values for M."""
    r = multiplicity_of(r, scaling, wavelet)
    n = _args.integer("iteration", n, "n")
    _, s = mask_of(scaling, r, Mask2D, "scaling")
    _, w = mask_of(wavelet, r, Mask2D, "wavelet")
    paths = [v for v in (s, w) if _args.isfile(v)]
    return _args.opened(_runs.cascadematrix, paths, s, w, r, n, matrix_entries(matrix))


def cascade2d(scaling, wavelet, r=None, n=None, ratio=1, start="exact", variant="gridcasc", matrix=None):
    """The 2-D cascade to level n and the wavelet step, sampled at every ratio-th index, as
    Cascade2D (x, y, psi, dpsi): the very doubles of gridcasc's data files.

    scaling, wavelet: mask files (gridcasc's format) or Mask2D objects (then r may be left out).
    start: "exact" (the default): phiatint()'s values at the integer points, so that psi is
    psi's own values; "unit": phi(0) = [1, 0, ..., 0], gridcasc's run without a PhiatInt file;
    or a PhiatInt file, (box, values) with values of shape (r, ny, nx), or phiatint()'s result.
    variant "gridjet": gridjet's run (the unit value at the origin always) and its framed
    layout (x and y between the support's ends, psi within a border of zeros, no dpsi).
    A mask without values at the integers raises ValueError with phiatint's reason and report.
    matrix=((a, b), (c, d)): the cascade under that expanding dilation matrix M in place of 2I,
    from phiatint --matrix's values, as LatticeCascade2D (x, y, psi) at the points M^-n j of the
    supports (ratio, start and variant stay at their defaults there)."""
    if matrix is not None:
        if ratio != 1 or not (isinstance(start, str) and start == "exact") or variant != "gridcasc":
            raise ValueError("matrix: the cascade under a dilation matrix starts from phiatint's values, "
                             "with ratio 1 and the gridcasc variant")
        x, y, _, psi = cascade_matrix(scaling, wavelet, r, n, matrix)
        return LatticeCascade2D(x, y, psi)
    if variant not in ("gridcasc", "gridjet"):
        raise ValueError('variant must be "gridcasc" or "gridjet", not %r' % (variant,))
    r = multiplicity_of(r, scaling, wavelet)
    n, ratio = _args.integer("iteration", n, "n"), _args.integer("ratio", ratio)
    smask, s = mask_of(scaling, r, Mask2D, "scaling")
    _, w = mask_of(wavelet, r, Mask2D, "wavelet")
    jet = variant == "gridjet"
    if start == "unit" or jet:
        unnormalised_warning(smask, 4)
    p = start_of(start, lambda: analysed(_runs.phiatint2d, smask, 4, False, s, r, []))
    paths = [v for v in (s, w, p) if _args.isfile(v)]
    return Cascade2D(*_args.opened(_runs.cascade2d, paths, s, w, r, n, ratio, p, jet))


def cascade1d(scaling, wavelet, r=None, n=None, dilation=2, start="exact"):
    """The 1-D cascade with the given dilation to level n and the wavelet samples, as Cascade1D
    (x, psi): the lines of linecasc's data file, the zero lines at the support's ends included.

    scaling, wavelet: mask files (linecasc's format) or Mask1D objects (then r may be left out).
    start: "exact" (the default): phiatint1d()'s values at the integers, so that the samples
    are psi's own values at the grid points j / dilation^n, as linecasc writes them with
    phiatint --1d's file; "unit": linecasc's run without a PhiatInt file; or a 1-D PhiatInt
    file, (range, values) with values of shape (r, hi - lo + 1), or phiatint1d()'s result.
    A mask without values at the integers raises ValueError with phiatint's reason and report."""
    r = multiplicity_of(r, scaling, wavelet)
    n, dilation = _args.integer("iteration", n, "n"), _args.integer("dilation", dilation)
    smask, s = mask_of(scaling, r, Mask1D, "scaling")
    _, w = mask_of(wavelet, r, Mask1D, "wavelet")
    if start == "unit":
        unnormalised_warning(smask, abs(dilation))
    try:
        p = start_of(start, lambda: analysed(_runs.phiatint1d, smask, abs(dilation), True, s, r, dilation))
        paths = [v for v in (s, w, p) if _args.isfile(v)]
        return Cascade1D(*_args.opened(_runs.cascade1d, paths, s, w, r, n, dilation, p))
    except ValueError as e:
        raise_with_start_hint(e, dilation, start)
        raise


def raise_with_start_hint(e, dilation, start):
    """A negative dilation has no cascade from values at the integers, which the default start
    is: the refusal says what to give instead."""
    if dilation < 0 and isinstance(start, str) and start == "exact" and "PhiatInt" in str(e):
        raise ValueError(str(e) + ' The exact start (start="exact", the default) is such values; '
                         'start="unit" runs the cascade from the programs\' start.') from None


def phiatint(scaling, r=None, matrix=None):
    """phiatint's check of a 2-D scaling mask, as a dict: box and values (r, ny, nx) at the
    integer points, eigenvalues of the operator there, mask_sum and its eigenvalues, sum_rules,
    transition_eigenvalues, rho, sobolev_exponent (None where the report gives none),
    sobolev_exponent_is_bound, dilation_matrix, converges, warnings and the report text.
    matrix=((a, b), (c, d)) is phiatint --matrix a b c d: the dilation matrix in place of 2I.
    No values to vouch for: ValueError with the reason, its report as err.report."""
    r = multiplicity_of(r, scaling)
    entries = [] if matrix is None else [_args.integer("dilation matrix entry", v) for row in matrix for v in row]
    _, s = mask_of(scaling, r, Mask2D, "scaling")
    return _args.opened(_runs.phiatint2d, [s], s, r, entries)


def phiatint1d(scaling, r=None, dilation=2):
    """phiatint --1d: the check of a 1-D scaling mask, as a dict: box (lo, hi), the integers of
    phi's support, and values (r, hi - lo + 1) there (cascade1d's start), eigenvalues of the
    operator there, holder (the Hoelder bracket), and the keys of phiatint() for the mask and
    its transition operator. Each of its warnings is also raised as a RuntimeWarning. No values
    to vouch for: ValueError with the reason, its report as err.report."""
    r, dilation = multiplicity_of(r, scaling), _args.integer("dilation", dilation)
    _, s = mask_of(scaling, r, Mask1D, "scaling")
    result = _args.opened(_runs.phiatint1d, [s], s, r, dilation)
    for w in result["warnings"]:
        warnings.warn(w, RuntimeWarning, stacklevel=2)
    return result


def read_mask2d(path, r):
    """A 2-D mask file, read as gridcasc reads it, as a Mask2D."""
    return Mask2D.from_file(path, r)


def read_mask1d(path, r):
    """A 1-D mask file, read as linecasc reads it, as a Mask1D."""
    return Mask1D.from_file(path, r)
