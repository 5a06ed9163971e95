"""survey() gives for each mask what a single analysis gives (phiatint1d() / phiatint() and the
phiatint program's report), in the order of the masks under threads and executors, with a
failing mask recorded and the rest analysed."""

import math
import re
import os
import signal
import subprocess
import sys
import textwrap
import warnings
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

import numpy as np
import pytest

import multiwavelet as mw
from conftest import example, program

S3 = math.sqrt(3)


def orthogonal4(angle):
    c, s = math.cos(angle), math.sin(angle)
    return np.array([1 - c + s, 1 + c + s, 1 + c - s, 1 - c - s]) / 2


def hat3():
    return mw.Mask1D((0, 4), (np.array([1, 2, 3, 2, 1]) / 3).reshape(5, 1, 1))


# 1-D masks of several fates: exact Hölder bracket; Hölder not computed; no Sobolev exponent
# (sum 3 at dilation 2: the values at the integers fail too); r = 2 from a file; a NaN refused.
CASES_1D = [
    ("D4", mw.Mask1D((0, 3), (np.array([1 + S3, 3 + S3, 3 - S3, 1 - S3]) / 4).reshape(4, 1, 1))),
    ("orthogonal4 at 1", mw.Mask1D((0, 3), orthogonal4(1.0).reshape(4, 1, 1))),
    ("the Haar box", mw.Mask1D((0, 1), np.ones((2, 1, 1)))),
    ("hat3 at dilation 2", hat3()),
    ("GHM", mw.read_mask1d(example("1d", "ghm_scaling.txt"), 2)),
    ("hermite", mw.read_mask1d(example("1d", "hermite_scaling.txt"), 2)),
    ("a NaN", ((0, 2), np.array([0.5, np.nan, 0.5]).reshape(3, 1, 1))),
]


def write_mask1d(path, mask):
    support, coeffs = mask
    with open(path, "w") as f:
        f.write("%d %d\n" % tuple(support))
        for m in coeffs:
            f.write(" ".join("%.17g" % v for v in m.ravel()) + "\n")


def single(mask, r, **kw):
    """phiatint1d()'s dict, or the message it raises."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        try:
            support, _ = mask
            return mw.phiatint1d(mask, r, **kw) if len(support) == 2 else mw.phiatint(mask, r, **kw)
        except (ValueError, OSError) as e:
            return str(e)


def number(v):
    return np.nan if v is None else v


def same(a, b):
    """Bit for bit, NaN included."""
    return np.asarray(a, dtype=np.float64).tobytes() == np.asarray(b, dtype=np.float64).tobytes()


def unnamed(message):
    """A message without the name of the file the mask was written to."""
    return re.sub(r'"/tmp/[^"]*"', '"(file)"', message)


def check_against_single(s, i, mask, r, **kw):
    one = single(mask, r, **kw)
    if isinstance(one, str):
        # phiatint refuses: the survey says so in the same words, and keeps what it found.
        assert one in s["reason"][i].split("\n")
        return
    assert s["analysed"][i]
    assert s["sum_rules"][i] == one["sum_rules"]
    for key in ("rho", "sobolev_exponent"):
        assert same(s[key][i], number(one[key])), key
    for key in ("sobolev_exponent_is_bound", "converges"):
        assert s[key][i] == one[key], key
    assert same(s["mask_sum"][i], one["mask_sum"])
    assert s["values_found"][i]
    if "holder" in one:
        assert same(s["holder_lower"][i], number(one["holder"]["lower"]))
        assert same(s["holder_upper"][i], number(one["holder"]["upper"]))
        assert s["holder_exact"][i] == one["holder"]["exact"]
        assert s["holder_is_lower_bound"][i] == one["holder"]["lowerboundonly"]
    else:
        assert math.isnan(s["holder_lower"][i]) and math.isnan(s["holder_upper"][i])


def test_the_same_numbers_and_reasons_as_single_runs(tmp_path):
    masks = [m for _, m in CASES_1D]
    s = mw.survey(masks, progress=False)
    assert s["sobolev_exponent"].shape == (len(masks),)
    for i, (name, mask) in enumerate(CASES_1D):
        r = tuple(mask)[1].shape[-1]
        check_against_single(s, i, mask, r)
        if not s["analysed"][i]:
            continue  # refused before the analysis, as phiatint1d() refuses it
        # Each reason is a line of the program's report, or the message it ends with.
        path = tmp_path / ("m%d.txt" % i)
        write_mask1d(path, mask)
        p = subprocess.run([program("phiatint"), "--1d", str(path), str(r), "2", str(tmp_path / "out.txt")],
                           capture_output=True, text=True)
        told = p.stdout.splitlines() + p.stderr.splitlines()
        for reason in filter(None, s["reason"][i].split("\n")):
            assert unnamed(reason) in [unnamed(t) for t in told], (name, reason)
        assert (s["reason"][i] == "") == (p.returncode == 0 and "none" not in p.stdout
                                           and "not computed" not in p.stdout), name
    assert s["reason"][0] == "" and s["holder_exact"][0]
    assert abs(s["holder_lower"][0] - (2 - math.log2(1 + S3))) < 1e-6
    assert s["reason"][2].startswith("Hölder exponent: not computed")
    assert not s["analysed"][6] and math.isnan(s["sobolev_exponent"][6])


def test_two_dimensional_masks_and_the_dilation():
    courant = mw.read_mask2d(example("2d", "courant_scaling.txt"), 1)
    box4 = mw.read_mask2d(example("2d", "box4_scaling.txt"), 1)
    s = mw.survey([courant, box4, courant.coeffs[:, :, 0, 0]], progress=False)
    for i, m in enumerate([courant, box4]):
        check_against_single(s, i, m, 1)
    assert same(s["sobolev_exponent"][2], s["sobolev_exponent"][0])  # bare coefficients from 0
    quincunx = ((1, 1), (1, -1))
    zp = mw.Mask2D((0, 1, 0, 1), np.full((2, 2, 1, 1), 0.5))
    s = mw.survey([zp, example("2d", "courant_scaling.txt")], r=1, matrix=quincunx, progress=False)
    check_against_single(s, 0, zp, 1, matrix=quincunx)
    s3 = mw.survey([hat3()], dilation=3, progress=False)
    check_against_single(s3, 0, hat3(), 1, dilation=3)


def ghm(a, e):
    b = 4 * math.sqrt(2) / 5
    d = (1 - a) * (1 - 2 * e) / b
    return np.array([[[a, b], [-d / 8, e]], [[a, 0], [9 * d / 8, 1]], [[0, 0], [9 * d / 8, e]], [[0, 0], [-d / 8, 0]]])


def orthogonal6(a, b):
    ca, sa, cb, sb = math.cos(a), math.sin(a), math.cos(b), math.sin(b)
    h0 = ((1 + ca + sa) * (1 - cb - sb) + 2 * sb * ca) / 4
    h1 = ((1 - ca + sa) * (1 + cb - sb) - 2 * sb * ca) / 4
    h2 = (1 + math.cos(a - b) + math.sin(a - b)) / 2
    h3 = (1 + math.cos(a - b) - math.sin(a - b)) / 2
    return np.array([h0, h1, h2, h3, 1 - h0 - h2, 1 - h1 - h3])


def small_family():
    return mw.family(orthogonal6, a=np.linspace(-3, 3, 5), b=np.linspace(-2, 2, 4))


def test_a_family_in_its_grid_order():
    fam = small_family()
    s = mw.survey(fam, workers=3, progress=False)
    assert fam.shape == (5, 4) and s["sobolev_exponent"].shape == (5, 4) and s["mask_sum"].shape == (5, 4, 1, 1)
    assert s["analysed"].all()
    for index in np.ndindex(*fam.shape):
        one = mw.survey([orthogonal6(**fam.point(index))], workers=1, progress=False)
        for key, a in s.items():
            assert same(a[index], one[key][0]) if a.dtype.kind == "f" else a[index] == one[key][0], key
    # The GHM pair itself: Sobolev 1.5, Hölder 1, two sum rules.
    g = mw.survey([ghm(0.6, -0.3)], progress=False)
    assert g["sum_rules"][0] == 2 and abs(g["sobolev_exponent"][0] - 1.5) < 1e-9
    assert abs(g["holder_lower"][0] - 1) < 1e-6


def executors():
    yield "one thread", dict(workers=1)
    yield "seven threads", dict(workers=7)
    with ThreadPoolExecutor(4) as ex:
        yield "a thread executor", dict(client=ex)
    with ProcessPoolExecutor(3) as ex:
        yield "a process executor", dict(client=ex)


def test_the_same_arrays_under_threads_and_executors():
    masks = [orthogonal6(a, 0.5) for a in np.linspace(-3, 3, 40)] + ["no such file"]
    base = mw.survey(masks, r=1, workers=1, progress=False)
    assert base["reason"][-1].startswith("phiatint: cannot open no such file")
    assert len(set(base["sobolev_exponent"][:-1])) > 35  # distinct: a swap would show
    for name, kw in executors():
        s = mw.survey(masks, r=1, progress=False, **kw)
        for key in base:
            assert s[key].tobytes() == base[key].tobytes() if s[key].dtype != object else True, (name, key)


def test_a_dask_cluster_gives_the_arrays_of_the_threads():
    distributed = pytest.importorskip("distributed")
    fam = small_family()
    base = mw.survey(fam, progress=False)
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        s = mw.survey(fam, client=client, progress=False)
    for key in base:
        assert s[key].tobytes() == base[key].tobytes(), key


def test_a_failing_mask_inside_a_family():
    def mask(angle):
        if angle == 0.5:
            raise ArithmeticError("no mask at one half")
        if angle == 1.0:
            return np.array([0.5, np.inf, 0.5])  # refused by the analysis
        return orthogonal4(angle)

    fam = mw.family(mask, angle=[0.25, 0.5, 0.75, 1.0, 1.25])
    s = mw.survey(fam, workers=2, progress=False)
    assert list(s["analysed"]) == [True, False, True, False, True]
    assert s["reason"][1] == "the family gives no mask at angle = 0.5: no mask at one half"
    assert s["reason"][3].endswith("is inf; every value of a mask must be a finite number."), s["reason"][3]
    assert np.isnan(s["sobolev_exponent"][[1, 3]]).all() and np.isnan(s["sum_rules"][[1, 3]]).all()
    for i in (0, 2, 4):
        one = mw.survey([orthogonal4(fam.grids["angle"][i])], progress=False)
        assert same(s["sobolev_exponent"][i], one["sobolev_exponent"][0])
    with pytest.raises(TypeError):
        mw.family(mask, angel=[0.25])


def test_the_progress_bar(capsys):
    mw.survey([orthogonal4(a) for a in (0.1, 0.2, 0.3)], progress=True)
    assert capsys.readouterr().err.endswith("3/3 masks\n")
    mw.survey([orthogonal4(0.1)], progress=False)
    assert capsys.readouterr().err == ""


def test_ctrl_c_stops_it_with_what_is_done(tmp_path):
    script = textwrap.dedent("""
        import math, os, signal, sys, threading
        import numpy as np
        import multiwavelet as mw
        def mask(angle):
            c, s = math.cos(angle), math.sin(angle)
            return np.array([1 - c + s, 1 + c + s, 1 + c - s, 1 - c - s]) / 2
        fam = mw.family(mask, angle=np.linspace(0, 3, 4000))
        threading.Timer(1.5, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
        try:
            mw.survey(fam, workers=2, progress=False)
            print("finished")
        except mw.SurveyInterrupted as e:
            s = e.results
            done = s["analysed"] | (s["reason"] != "not analysed: the survey was interrupted")
            print(e.done, int(done.sum()), int(np.isfinite(s["sobolev_exponent"]).sum()),
                  s["sobolev_exponent"].shape == (4000,))
    """)
    p = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120,
                       env=dict(os.environ))
    assert p.returncode == 0, p.stderr
    done, counted, finite, shaped = p.stdout.split()
    assert 0 < int(done) < 4000 and int(done) == int(counted) and 0 < int(finite) <= int(done), p.stdout
    assert shaped == "True"
