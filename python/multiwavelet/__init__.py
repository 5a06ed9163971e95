"""Refinable function vectors and their wavelets with r x r matrix masks, as numpy arrays.

    import multiwavelet as mw
    x, phi, psi = mw.wavefun("hermite_scaling.txt", "hermite_wavelet.txt", level=8, r=2)
    x, y, phi, psi = mw.wavefun2d("hat_scaling.txt", "hat_wavelet.txt", level=6, r=1)

wavefun and wavefun2d give phi and psi on one grid, exact by default: the cascade starts from
phi's values at the integers found by phiatint's analysis. cascade1d and cascade2d give the very
doubles that linecasc, gridcasc and gridjet write to their data files, computed by the same
routines; their default start is the exact one too, start="unit" the programs' own start.
phiatint and phiatint1d are phiatint's check of a scaling mask (values at the integers, sum
rules, Sobolev and Hoelder exponents); survey runs that analysis over many masks, a family of
them over a grid of its parameters, on every core or on a dask cluster.

A mask is a mask file (with r) or a Mask1D / Mask2D, made from arrays or, in 1-D, from a
PyWavelets-style filter bank (Mask1D.from_filter(rec_lo), filter_bank_masks(bank)).
Integers must be integers (TypeError otherwise). Failures raise what the programs report:
ValueError for input they refuse (with phiatint's report as err.report where the analysis
finds no values), OSError with errno and filename for a file they cannot open, MemoryError
for "Could not allocate memery!", each with the programs' message and the attributes status
and kind. Their warnings become RuntimeWarnings.
"""

from ._cascades import cascade1d, cascade2d, phiatint, phiatint1d, read_mask1d, read_mask2d
from ._masks import Mask1D, Mask2D, filter_bank_masks
from ._results import Cascade1D, Cascade2D, LatticeCascade2D, LatticeWavefun2D, Wavefun1D, Wavefun2D
from ._version import __version__
from ._wavefun import wavefun, wavefun2d
from .family import family
from .survey import SurveyInterrupted, survey

__all__ = ["wavefun", "wavefun2d", "cascade1d", "cascade2d", "phiatint", "phiatint1d", "Mask1D", "Mask2D",
           "filter_bank_masks", "read_mask1d", "read_mask2d", "Wavefun1D", "Wavefun2D", "Cascade1D",
           "Cascade2D", "LatticeCascade2D", "LatticeWavefun2D", "survey", "family", "SurveyInterrupted", "__version__"]


def __dir__():
    return __all__
