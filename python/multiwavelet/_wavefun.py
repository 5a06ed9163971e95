"""phi and psi in one call, on one grid. phi is the cascade of the scaling mask with the
scaling mask in the wavelet's place: that run's last step, sum_k P_k phi(d x - k), is the
refinement equation, so it gives phi at level n on the lattice of psi's run."""

import numpy as np

from . import _args, _runs
from ._cascades import (analysed, cascade1d, cascade2d, cascade_matrix, mask_of, multiplicity_of,
                        raise_with_start_hint)
from ._masks import Mask1D, Mask2D, filter_bank_masks
from ._results import LatticeWavefun2D, Wavefun1D, Wavefun2D


def lattice(x, scale):
    """The lattice indices j of the abscissae x = j / scale."""
    return np.rint(np.asarray(x) * scale).astype(np.int64)


def placed(grids, scale, axes, supports, v):
    """v (r, ...) sampled at the abscissae axes (one per axis), on the grids of lattice
    indices: zero outside the supports (the ends of each axis), NaN at a grid point the run
    has no sample of (the unit start's 1-D runs end a step early)."""
    out = np.full((v.shape[0],) + tuple(len(g) for g in grids), np.nan)
    outside = np.zeros(out.shape[1:], dtype=bool)
    at = []
    for k, (g, x, (lo, hi)) in enumerate(zip(grids, axes, supports)):
        shape = [1] * len(grids)
        shape[k] = len(g)
        outside |= ((g < lattice(lo, scale)) | (g > lattice(hi, scale))).reshape(shape)
        at.append(np.searchsorted(g, lattice(x, scale)))
    out[:, outside] = 0.0
    out[(slice(None),) + np.ix_(*at)] = v
    return out


def exact_start(start, analysis, mask, det, oned, *args):
    """The start of both runs: phiatint's values, computed once, for "exact"."""
    return analysed(analysis, mask, det, oned, *args) if isinstance(start, str) and start == "exact" else start


def wavefun(scaling, wavelet=None, level=8, r=None, dilation=2, start="exact"):
    """phi and psi of a 1-D mask pair at level `level`, as Wavefun1D (x, phi, psi): x strictly
    increasing, the lattice points j / |dilation|^level of both supports, phi and psi of shape
    (r, len(x)), each zero outside its support.

    scaling, wavelet: linecasc's mask files (give r), Mask1D objects, or, for an orthogonal
    filter bank in PyWavelets' convention (rec_lo, rec_hi; no pywt needed), the bank alone as
    scaling with wavelet None: its masks are the filters times sqrt 2.
    start "exact" (the default): phi at the integers from phiatint's analysis, so the values
    are phi's and psi's own; "unit": the programs' unit start (phi(0) = e_0), the samples of
    the programs' runs; NaN marks a point of the grid such a run does not sample. A mask
    without values at the integers raises ValueError with the analysis' reason and report
    (err.report)."""
    if wavelet is None:
        scaling, wavelet = filter_bank_masks(scaling)
    level, dilation = _args.integer("iteration", level, "level"), _args.integer("dilation", dilation)
    r = multiplicity_of(r, scaling, wavelet)
    smask, s = mask_of(scaling, r, Mask1D, "scaling")
    given = start
    start = exact_start(start, _runs.phiatint1d, smask, abs(dilation), True, s, r, dilation)
    try:
        psi = cascade1d(s, wavelet, r, level, dilation=dilation, start=start)
        phi = cascade1d(s, s, r, level, dilation=dilation, start=start)
    except ValueError as e:
        raise_with_start_hint(e, dilation, given)
        raise
    scale = float(abs(dilation)) ** level
    grid = np.union1d(lattice(phi.x, scale), lattice(psi.x, scale))
    values = []
    for run in (phi, psi):
        # linecasc's first and last lines are the zero lines at the support's ends.
        v = placed([grid], scale, [run.x[1:-1]], [run.x[[0, -1]]], run.psi[:, 1:-1])
        for e in np.searchsorted(grid, lattice(run.x[[0, -1]], scale)):
            v[:, e] = np.where(np.isnan(v[:, e]), 0.0, v[:, e])
        values.append(v)
    return Wavefun1D(grid / scale, *values)


def wavefun2d(scaling, wavelet, level=6, r=None, start="exact", matrix=None):
    """phi and psi of a 2-D mask pair (dilation 2I) at level `level`, as Wavefun2D (x, y, phi,
    psi): x and y strictly increasing, the lattice points j / 2^level of both supports, phi
    and psi of shape (r, len(y), len(x)), each zero outside its support.

    scaling, wavelet: gridcasc's mask files (give r) or Mask2D objects. start "exact" (the
    default): phi at the integers from phiatint's analysis; "unit": gridcasc's unit start. A
    mask without values at the integers raises ValueError with the analysis' reason and
    report (err.report). matrix=((a, b), (c, d)): under that expanding dilation matrix M, as
    LatticeWavefun2D (x, y, phi, psi) at the points M^-n j of the supports (start "exact")."""
    if matrix is not None:
        if not (isinstance(start, str) and start == "exact"):
            raise ValueError("matrix: the cascade under a dilation matrix starts from phiatint's values")
        return LatticeWavefun2D(*cascade_matrix(scaling, wavelet, r, level, matrix))
    level = _args.integer("iteration", level, "level")
    r = multiplicity_of(r, scaling, wavelet)
    smask, s = mask_of(scaling, r, Mask2D, "scaling")
    start = exact_start(start, _runs.phiatint2d, smask, 4, False, s, r, [])
    psi = cascade2d(s, wavelet, r, level, start=start)
    phi = cascade2d(s, s, r, level, start=start)
    scale = 2.0 ** level
    gx = np.union1d(lattice(phi.x, scale), lattice(psi.x, scale))
    gy = np.union1d(lattice(phi.y, scale), lattice(psi.y, scale))
    # psi[c, j, i] is at (x[i], y[j]): the y axis first.
    values = [placed([gy, gx], scale, [run.y, run.x], [run.y[[0, -1]], run.x[[0, -1]]], run.psi)
              for run in (phi, psi)]
    return Wavefun2D(gx / scale, gy / scale, *values)
