#!/usr/bin/env python3
"""Python threads on many masks: 48 masks through cascade1d, cascade2d and phiatint1d, once in
one Python thread and once on a pool of 8, each run on one core (OMP_NUM_THREADS=1, unless set),
so the speed-up is what the calls gain by running side by side with the interpreter free. The
results of the pool are checked against the serial ones, bit for bit.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/threads_bench.py [threads] [masks] [repeats]

Each time is the best of repeats (default 3): on a machine shared with other work the best one
is the nearest to what the calls cost.
"""

import os
import sys
import time
from concurrent.futures import ThreadPoolExecutor

os.environ.setdefault("OMP_NUM_THREADS", "1")

import numpy as np  # noqa: E402

import multiwavelet as mw  # noqa: E402

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
THREADS = int(sys.argv[1]) if len(sys.argv) > 1 else 8
MASKS = int(sys.argv[2]) if len(sys.argv) > 2 else 48
REPEATS = int(sys.argv[3]) if len(sys.argv) > 3 else 3


def family1d(count):
    # (1 - t) hat + t cubic B-spline on [0, 4]: every member keeps the sum rules both have.
    hat = np.array([0.5, 1.0, 0.5, 0.0, 0.0])
    cubic = np.array([1, 4, 6, 4, 1]) / 8.0
    return [mw.Mask1D((0, 4), ((1 - t) * hat + t * cubic).reshape(5, 1, 1)) for t in np.linspace(0, 1, count)]


def family2d(count):
    hat = np.zeros((5, 5))
    hat[:3, :3] = np.outer([0.5, 1, 0.5], [0.5, 1, 0.5])
    cubic = np.outer([1, 4, 6, 4, 1], [1, 4, 6, 4, 1]) / 64.0
    return [mw.Mask2D((0, 4, 0, 4), ((1 - t) * hat + t * cubic).reshape(5, 5, 1, 1)) for t in np.linspace(0, 1, count)]


def hermite1d(count):
    # The cubic Hermite pair's scaling mask (r = 2) at count shifts of its support: the whole
    # analysis (values, sum rules, Sobolev and Hoelder exponents) each time, some 0.3 s.
    h = mw.read_mask1d(os.path.join(EXAMPLES, "1d", "hermite_scaling.txt"), 2)
    lo, hi = h.support
    return [mw.Mask1D((lo + k, hi + k), h.coeffs) for k in range(count)]


WAV1 = os.path.join(EXAMPLES, "1d", "bspline3_wavelet.txt")
WAV2 = os.path.join(EXAMPLES, "2d", "bspline3_wavelet.txt")
CALLS = [
    ("cascade1d n=19 (exact start)", family1d, lambda m: mw.cascade1d(m, WAV1, 1, 19)),
    ("cascade2d n=9 (exact start)", family2d, lambda m: mw.cascade2d(m, WAV2, 1, 9)),
    ("cascade1d n=19 unit start", family1d, lambda m: mw.cascade1d(m, WAV1, 1, 19, start="unit")),
    ("cascade2d n=9 unit start", family2d, lambda m: mw.cascade2d(m, WAV2, 1, 9, start="unit")),
    ("phiatint1d", family1d, lambda m: mw.phiatint1d(m, 1)),
    ("phiatint1d Hermite r=2", hermite1d, lambda m: mw.phiatint1d(m, 2)),
]


def same(a, b):
    if isinstance(a, dict):
        return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, np.ndarray):
        return np.array_equal(a, b, equal_nan=True)
    if isinstance(a, (tuple, list)) or hasattr(a, "__iter__") and not isinstance(a, str):
        a, b = list(a), list(b)  # the results' named records, lists
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b or (a != a and b != b)


def main():
    print("load average before: %.1f %.1f %.1f, %d processors" % (os.getloadavg() + (os.cpu_count(),)))
    print("| call | masks | 1 thread (s) | %d threads (s) | speed-up |" % THREADS)
    print("| --- | --- | --- | --- | --- |")
    for name, family, call in CALLS:
        masks = family(MASKS)
        call(masks[0])  # warm: the module loaded, the pages touched once
        alone = pooled = float("inf")
        for _ in range(REPEATS):
            t0 = time.perf_counter()
            serial = [call(m) for m in masks]
            t1 = time.perf_counter()
            with ThreadPoolExecutor(THREADS) as pool:
                side = list(pool.map(call, masks))
            t2 = time.perf_counter()
            assert all(same(a, b) for a, b in zip(serial, side)), name + ": the pool's results differ"
            alone, pooled = min(alone, t1 - t0), min(pooled, t2 - t1)
        print("| %s | %d | %.2f | %.2f | %.1f |" % (name, MASKS, alone, pooled, alone / pooled), flush=True)


if __name__ == "__main__":
    main()
