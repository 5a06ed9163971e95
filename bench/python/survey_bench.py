#!/usr/bin/env python3
"""multiwavelet.survey on the bundled families: the orthogonal 4-coefficient masks at ANGLES
angles (Sobolev and Hoelder) on one thread and on THREADS, the 6-coefficient masks on a
SIDE x SIDE grid on THREADS, and, with --dask, the 4-coefficient survey on a LocalCluster of 4
worker processes (loopback). Each run's arrays are checked against the one-thread run, bit for
bit; OMP_NUM_THREADS=1 unless set, so that each mask's analysis runs on one core.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/survey_bench.py [THREADS [ANGLES [SIDE]]] [--dask]
"""

import os
import runpy
import sys
import time

os.environ.setdefault("OMP_NUM_THREADS", "1")

import numpy as np  # noqa: E402

import multiwavelet as mw  # noqa: E402

FAMILIES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "families")
args = [a for a in sys.argv[1:] if a != "--dask"]
THREADS = int(args[0]) if len(args) > 0 else 15
ANGLES = int(args[1]) if len(args) > 1 else 2001
SIDE = int(args[2]) if len(args) > 2 else 101


def family(name, **grids):
    return mw.family(runpy.run_path(os.path.join(FAMILIES, name + ".py"))["mask"], **grids)


def timed(fam, **kw):
    start = time.perf_counter()
    s = mw.survey(fam, progress=False, **kw)
    return s, time.perf_counter() - start


def same(a, b):
    return all(a[k].tobytes() == b[k].tobytes() for k in a)


def main():
    four = family("orthogonal4", angle=np.linspace(0, 3.14159, ANGLES))
    one, t1 = timed(four, workers=1)
    many, tn = timed(four, workers=THREADS)
    print("orthogonal4, %d angles: 1 thread %.2f s, %d threads %.2f s, speed-up %.1f, same arrays: %s"
          % (ANGLES, t1, THREADS, tn, t1 / tn, same(one, many)))
    six = family("orthogonal6", a=np.linspace(-3.14159, 3.14159, SIDE), b=np.linspace(-3.14159, 3.14159, SIDE))
    s6, t6 = timed(six, workers=THREADS)
    print("orthogonal6, %d x %d: %d threads %.2f s (%d masks, %d with a Sobolev value)"
          % (SIDE, SIDE, THREADS, t6, s6["analysed"].size, np.isfinite(s6["sobolev_exponent"]).sum()))
    if "--dask" in sys.argv:
        import distributed
        with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True, host="127.0.0.1",
                                      dashboard_address=None) as cluster, distributed.Client(cluster) as client:
            d, td = timed(four, client=client)
        print("orthogonal4, %d angles: dask LocalCluster of 4 processes %.2f s, same arrays: %s"
              % (ANGLES, td, same(one, d)))


if __name__ == "__main__":
    main()
