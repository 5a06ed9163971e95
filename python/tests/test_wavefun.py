"""wavefun and wavefun2d: phi and psi on one strictly increasing grid, exact by default, against
closed forms; masks from files, arrays and a filter bank; the strict arguments and the
explained refusals; a namespace of the module's own names."""

import math
import os
import pydoc
import re
import warnings

import numpy as np
import pytest

import multiwavelet as mw
from conftest import example

HERMITE = example("1d", "hermite_scaling.txt"), example("1d", "hermite_wavelet.txt")
HAT1 = example("1d", "hat_scaling.txt"), example("1d", "hat_wavelet.txt")
HAT2 = example("2d", "hat_scaling.txt"), example("2d", "hat_wavelet.txt")


def hat(t):
    return np.maximum(0.0, 1.0 - np.abs(t - 1.0))


def hermite(t):
    u = np.abs(t)
    return (np.where(u <= 1, (1 - u) ** 2 * (1 + 2 * u), 0.0), np.where(u <= 1, t * (1 - u) ** 2, 0.0))


def test_wavefun_gives_phi_and_psi_exactly_on_one_grid():
    x, phi, psi = mw.wavefun(*HERMITE, 8, r=2)
    assert np.all(np.diff(x) > 0) and np.array_equal(x * 256, np.round(x * 256))
    assert phi.shape == psi.shape == (2, len(x)) and (x[0], x[-1]) == (-1.0, 2.0)
    np.testing.assert_allclose(phi, np.array(hermite(x)), rtol=0, atol=1e-14)
    # psi_0 of the Hermite pair is symmetric about 1/2, where it peaks (the unit start misses it).
    assert x[np.argmax(psi[0])] == 0.5
    np.testing.assert_allclose(psi[0], psi[0][::-1] if x[0] + x[-1] == 1 else psi[0], atol=1e-14)
    # np.gradient needs the strictly increasing grid.
    assert np.all(np.isfinite(np.gradient(phi[0], x)))


def test_the_unit_start_gives_the_programs_samples():
    x, phi, psi = mw.wavefun(*HERMITE, 5, r=2, start="unit")
    run = mw.cascade1d(*HERMITE, 2, 5, start="unit")
    inner = np.isin(np.round(x * 32), np.round(run.x[1:-1] * 32))
    assert np.array_equal(psi[:, inner], run.psi[:, 1:-1])


def test_cascades_start_exact_by_default():
    x, y, psi, _ = mw.cascade2d(*HAT2, 1, 5)
    w = lambda t: hat(2 * t) - (hat(t + 1) + hat(t)) / 4  # noqa: E731
    np.testing.assert_allclose(psi[0], np.outer(w(y), w(x)), rtol=0, atol=1e-15)
    assert all(np.array_equal(u, v) for u, v in zip(mw.cascade1d(*HAT1, 1, 4),
                                                     mw.cascade1d(*HAT1, 1, 4, start=mw.phiatint1d(HAT1[0], 1))))


def test_wavefun2d_on_one_grid():
    x, y, phi, psi = mw.wavefun2d(*HAT2, 5, r=1)
    assert np.all(np.diff(x) > 0) and np.all(np.diff(y) > 0)
    assert phi.shape == psi.shape == (1, len(y), len(x))
    np.testing.assert_allclose(phi[0], np.outer(hat(y), hat(x)), rtol=0, atol=1e-15)
    assert not np.isnan(psi).any()


def test_masks_from_arrays_and_a_filter_bank():
    s3 = math.sqrt(3.0)
    rec_lo = np.array([1 + s3, 3 + s3, 3 - s3, 1 - s3]) / (4 * math.sqrt(2.0))  # Daubechies' D4
    rec_hi = np.array([rec_lo[3], -rec_lo[2], rec_lo[1], -rec_lo[0]])
    scaling, wavelet = mw.filter_bank_masks(([], [], rec_lo, rec_hi))
    assert scaling.support == (0, 3) and scaling.r == 1 and abs(scaling.sum()[0, 0] - 2) < 1e-15
    x, phi, psi = mw.wavefun(([], [], rec_lo, rec_hi), level=7)
    np.testing.assert_allclose(phi[0, np.isin(x, [1.0, 2.0])], [(1 + s3) / 2, (1 - s3) / 2], rtol=0, atol=1e-12)
    files = mw.wavefun(example("1d", "daub4_scaling.txt"), example("1d", "daub4_wavelet.txt"), 7, r=1)
    np.testing.assert_allclose(psi, files.psi, rtol=0, atol=1e-13)
    # The same mask from a file, from arrays and from (support, coeffs): r and the support carried.
    read = mw.Mask1D.from_file(HERMITE[0], 2)
    assert read == mw.Mask1D.from_array(read.coeffs, low=-1) == mw.Mask1D(*read)
    assert np.array_equal(mw.wavefun(read, HERMITE[1] and mw.Mask1D.from_file(HERMITE[1], 2), 5).phi,
                          mw.wavefun(*HERMITE, 5, r=2).phi)
    assert mw.Mask2D.tensor(mw.Mask1D.from_file(HAT1[0], 1), mw.Mask1D.from_file(HAT1[0], 1)) == \
        mw.Mask2D.from_file(HAT2[0], 1)


@pytest.mark.parametrize("call", [
    lambda v: mw.cascade1d(*HAT1, 1, v),
    lambda v: mw.cascade2d(*HAT2, v, 4),
    lambda v: mw.wavefun(*HAT1, v, r=1),
    lambda v: mw.wavefun(*HAT1, 4, r=1, dilation=v),
    lambda v: mw.phiatint(HAT2[0], v),
])
@pytest.mark.parametrize("value", [8.5, 8.99, "8", 8.0, True])
def test_integers_must_be_integers(call, value):
    with pytest.raises(TypeError, match="must be an integer"):
        call(value)


def test_a_mask_without_a_cascade_says_why(tmp_path):
    with pytest.raises(ValueError) as e:
        mw.wavefun(example("1d", "hat3_scaling.txt"), example("1d", "hat3_wavelet.txt"), 4, r=1)
    assert "no eigenvector for the eigenvalue 1" in str(e.value)
    assert "the mask fits the dilation 3 (dilation=3)" in str(e.value)
    assert "Scaling mask supported on [0,4], multiplicity 1, dilation 2." in e.value.report
    assert mw.wavefun(example("1d", "hat3_scaling.txt"), example("1d", "hat3_wavelet.txt"), 4, r=1, dilation=3)
    with pytest.raises(ValueError, match="the mask times 2 is normalised") as e:
        mw.cascade1d(mw.Mask1D((0, 2), [0.25, 0.5, 0.25]), HAT1[1], n=4)
    assert "The sum of the scaling mask" in e.value.report and e.value.kind == "notvouched"
    with pytest.raises(ValueError, match="a dilation matrix of determinant 2"):
        mw.cascade2d(mw.Mask2D((0, 1, 0, 1), np.full((2, 2), 0.5)), HAT2[1], n=3)  # Zwart-Powell


@pytest.mark.parametrize("bad", [np.nan, np.inf, -np.inf])
def test_masks_that_are_not_finite_are_refused(tmp_path, bad):
    with pytest.raises(ValueError, match="coefficient at 1 is .*; every value of a mask must be a finite number"):
        mw.Mask1D((0, 2), [0.5, bad, 0.5])
    path = tmp_path / "w.txt"
    path.write_text("0 1\n1.0\n%r\n" % bad)
    with pytest.raises(ValueError, match=re.escape(str(path)) + ": .*finite number"):
        mw.cascade1d(HAT1[0], str(path), 1, 4, start="unit")


def test_an_unnormalised_mask_warns():
    with pytest.warns(RuntimeWarning, match="does not have the eigenvalue 2"):
        mw.cascade1d(mw.Mask1D((0, 2), [0.25, 0.5, 0.25]), HAT1[1], n=4, start="unit")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        mw.cascade1d(*HAT1, 1, 4, start="unit")


def test_a_file_that_does_not_open_has_errno_and_filename(tmp_path):
    with pytest.raises(FileNotFoundError) as e:
        mw.wavefun(str(tmp_path / "none.txt"), HAT1[1], 4, r=1)
    assert e.value.errno == 2 and e.value.filename == str(tmp_path / "none.txt")


def test_the_namespace_holds_its_own_names():
    assert sorted(dir(mw)) == sorted(mw.__all__)
    assert not {"np", "os", "tempfile", "warnings", "namedtuple"} & set(dir(mw))
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "CMakeLists.txt")) as f:
        assert mw.__version__ == re.search(r"project\([^)]*VERSION\s+([0-9.]+)", f.read()).group(1)
    for result in (mw.Cascade1D, mw.Cascade2D, mw.Wavefun1D, mw.Wavefun2D):
        text = pydoc.render_doc(result, renderer=pydoc.plaintext)
        assert len(text.splitlines()) < 60 and "phi" in text or "psi" in text
