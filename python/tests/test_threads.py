"""Calls from several Python threads run side by side, each in a run context of its own: the
results are the serial ones, bit for bit, and a refusal in one thread leaves the others alone."""

from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import multiwavelet as mw
from conftest import example


def masks1d(count):
    hat, cubic = np.array([0.5, 1.0, 0.5, 0.0, 0.0]), np.array([1, 4, 6, 4, 1]) / 8.0
    return [mw.Mask1D((0, 4), ((1 - t) * hat + t * cubic).reshape(5, 1, 1)) for t in np.linspace(0, 1, count)]


def masks2d(count):
    hat = np.zeros((5, 5))
    hat[:3, :3] = np.outer([0.5, 1, 0.5], [0.5, 1, 0.5])
    cubic = np.outer([1, 4, 6, 4, 1], [1, 4, 6, 4, 1]) / 64.0
    return [mw.Mask2D((0, 4, 0, 4), ((1 - t) * hat + t * cubic).reshape(5, 5, 1, 1)) for t in np.linspace(0, 1, count)]


CALLS = [
    (masks1d, lambda m: tuple(mw.cascade1d(m, example("1d", "bspline3_wavelet.txt"), 1, 10, start="unit"))),
    (masks2d, lambda m: tuple(mw.cascade2d(m, example("2d", "bspline3_wavelet.txt"), 1, 6, ratio=2, start="unit"))),
    (masks1d, lambda m: mw.phiatint1d(m, 1)["values"]),
]


@pytest.mark.parametrize("family,call", CALLS)
def test_threads_give_the_serial_results(family, call):
    masks = family(16)
    serial = [call(m) for m in masks]
    with ThreadPoolExecutor(8) as pool:
        pooled = list(pool.map(call, masks))
    for a, b in zip(serial, pooled):
        for u, v in zip(np.atleast_1d(a) if isinstance(a, np.ndarray) else a,
                        np.atleast_1d(b) if isinstance(b, np.ndarray) else b):
            assert np.array_equal(u, v)


def test_a_refusal_in_one_thread_leaves_the_others():
    good = masks1d(1)[0]
    wav = example("1d", "bspline3_wavelet.txt")
    want = tuple(mw.cascade1d(good, wav, 1, 10, start="unit"))

    def call(k):
        if k % 2:
            with pytest.raises(MemoryError):
                mw.cascade1d(example("1d", "hat_scaling.txt"), example("1d", "hat_wavelet.txt"), 60000, 4,
                             start="unit")
            return None
        return tuple(mw.cascade1d(good, wav, 1, 10, start="unit"))

    with ThreadPoolExecutor(8) as pool:
        for got in pool.map(call, range(16)):
            if got is not None:
                assert all(np.array_equal(u, v) for u, v in zip(got, want))
