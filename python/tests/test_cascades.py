"""Every array the module returns, formatted as the programs format their data files, gives
those files byte for byte: for the bundled examples and random masks, given as files and as
arrays."""

import numpy as np
import pytest

import multiwavelet as mw
from conftest import example, run


def lines(rows, sep):
    return "".join("".join("%24.16f" % v + sep for v in row) + "\n" for row in rows)


def column(values):
    return "".join("%24.16f\n" % v for v in values)


def framed(matrix):
    """gridjet's matrix file from the framed array: the border is written as 0.0."""
    assert not matrix[0].any() and not matrix[-1].any()
    assert not matrix[:, 0].any() and not matrix[:, -1].any()
    nx = matrix.shape[1] - 2
    border = "0.0  " * nx + " 0.0\n"
    body = "".join("0.0 " + "".join("%24.16f  " % v for v in row[1:-1]) + " 0.0\n" for row in matrix[1:-1])
    return "0.0  " + border + body + "0.0 " + border


def check_gridcasc(tmp_path, scal, wav, r, n, ratio=1, start=None, masks=None):
    args = [scal, wav, r, n, ratio] + ([start] if start else [])
    prog = run(tmp_path, "gridcasc", *args)
    assert prog.status == 0, prog.stderr
    s, w = masks if masks else (scal, wav)
    x, y, psi, dpsi = mw.cascade2d(s, w, r, n, ratio=ratio, start=start or "unit")
    assert psi.shape == dpsi.shape == (r, len(y), len(x))
    assert column(x) == prog.text("data/x.dat")
    assert column(y) == prog.text("data/y.dat")
    for c in range(r):
        assert lines(psi[c], "  ") == prog.text("data/mat%d.dat" % c)
        assert lines(dpsi[c], "  ") == prog.text("data/deriv%d.dat" % c)


def check_gridjet(tmp_path, scal, wav, r, n, ratio=1, start=None):
    prog = run(tmp_path, "gridjet", scal, wav, r, n, ratio, *([start] if start else []))
    assert prog.status == 0, prog.stderr
    x, y, psi, dpsi = mw.cascade2d(scal, wav, r, n, ratio=ratio, start=start or "unit", variant="gridjet")
    assert dpsi is None and psi.shape == (r, len(y), len(x))
    assert column(x) == prog.text("data/x.dat")
    assert column(y) == prog.text("data/y.dat")
    for c in range(r):
        assert framed(psi[c]) == prog.text("data/mat%d.dat" % c)


def check_linecasc(tmp_path, scal, wav, r, n, d=2, masks=None):
    prog = run(tmp_path, "linecasc", r, scal, wav, "out.dat", n, d)
    assert prog.status == 0, prog.stderr
    s, w = masks if masks else (scal, wav)
    x, psi = mw.cascade1d(s, w, r, n, dilation=d, start="unit")
    assert psi.shape == (r, len(x))
    assert lines(np.vstack([x, psi]).T, " ") == prog.text("out.dat")


MASKS2D = [("hat", 1), ("daub4", 1), ("bspline3", 1), ("courant", 1), ("box4", 1), ("hermhat", 2)]


@pytest.mark.parametrize("name,r", MASKS2D)
def test_gridcasc_examples_with_their_start_values(tmp_path, name, r):
    e = lambda kind: example("2d", "%s_%s.txt" % (name, kind))
    check_gridcasc(tmp_path, e("scaling"), e("wavelet"), r, 5, start=e("phiatint"))


@pytest.mark.parametrize("name,r", MASKS2D)
def test_gridjet_examples(tmp_path, name, r):
    e = lambda kind: example("2d", "%s_%s.txt" % (name, kind))
    check_gridjet(tmp_path, e("scaling"), e("wavelet"), r, 5, start=e("phiatint"))


@pytest.mark.parametrize("ratio", [1, 2, 3, -4, 64])
def test_gridcasc_ratios_with_the_unit_start(tmp_path, ratio):
    check_gridcasc(tmp_path, example("2d", "hermhat_scaling.txt"), example("2d", "hermhat_wavelet.txt"), 2, 6,
                   ratio=ratio)


@pytest.mark.parametrize("ratio", [1, 3, -8])
def test_gridjet_ratios(tmp_path, ratio):
    check_gridjet(tmp_path, example("2d", "box4_scaling.txt"), example("2d", "box4_wavelet.txt"), 1, 6, ratio=ratio)


ONED = [("hat", 1, 2), ("bspline3", 1, 2), ("hat3", 1, 3), ("daub4", 1, 2), ("hermite", 2, 2), ("ghm", 2, 2)]


@pytest.mark.parametrize("name,r,d", ONED)
def test_linecasc_examples(tmp_path, name, r, d):
    check_linecasc(tmp_path, example("1d", name + "_scaling.txt"), example("1d", name + "_wavelet.txt"), r, 8, d)


@pytest.mark.parametrize("d", [3, -2, 5])
def test_linecasc_other_dilations(tmp_path, d):
    with pytest.warns(RuntimeWarning) if d < 0 else _nothing():
        check_linecasc(tmp_path, example("1d", "hermite_scaling.txt"), example("1d", "hermite_wavelet.txt"), 2, 5, d)


class _nothing:
    def __enter__(self):
        return self

    def __exit__(self, *exc):
        return False


def write_mask2d(path, mask):
    mask.write(path)
    return str(path)


def random_mask2d(rng, support, r):
    k1lo, k1hi, k2lo, k2hi = support
    c = rng.uniform(-1, 1, (k1hi - k1lo + 1, k2hi - k2lo + 1, r, r))
    # The sum of the matrices near 4 I keeps the levels of moderate size.
    c *= 4.0 / max(1.0, np.abs(c.sum(axis=(0, 1))).sum(axis=1).max())
    return mw.Mask2D(support, c)


# Nesting level boxes (the sums of the supports' ends enclose 0), and boxes that do not nest.
RANDOM2D = [(1, (0, 2, 0, 1), (-1, 1, 0, 2), 5, 1), (2, (-1, 1, -2, 0), (0, 2, 0, 1), 5, 3),
            (3, (0, 1, 0, 1), (1, 2, 1, 2), 4, 1)]


@pytest.mark.parametrize("seed", [1, 2, 3])
@pytest.mark.parametrize("r,scal,wav,n,ratio", RANDOM2D)
def test_gridcasc_random_masks_as_arrays(tmp_path, seed, r, scal, wav, n, ratio):
    rng = np.random.default_rng(seed)
    a, b = random_mask2d(rng, scal, r), random_mask2d(rng, wav, r)
    files = write_mask2d(tmp_path / "a.txt", a), write_mask2d(tmp_path / "b.txt", b)
    check_gridcasc(tmp_path, *files, r, n, ratio=ratio, masks=(a, b))


@pytest.mark.parametrize("seed", [4, 5])
@pytest.mark.parametrize("r,d", [(1, 2), (2, 3), (3, -2)])
def test_linecasc_random_masks(tmp_path, seed, r, d):
    rng = np.random.default_rng(seed)
    a = mw.Mask1D((-1, 2), rng.uniform(-1, 1, (4, r, r)))
    b = mw.Mask1D((0, 3), rng.uniform(-1, 1, (4, r, r)))
    files = []
    for name, m in (("a.txt", a), ("b.txt", b)):
        m.write(tmp_path / name)
        files.append(str(tmp_path / name))
    with pytest.warns(RuntimeWarning) if d < 0 else _nothing():
        check_linecasc(tmp_path, *files, r, 5, d, masks=(a, b))


def test_masks_read_back_as_written():
    for name, r in MASKS2D:
        m = mw.read_mask2d(example("2d", name + "_scaling.txt"), r)
        x = mw.cascade2d(m, example("2d", name + "_wavelet.txt"), r, 4)
        y = mw.cascade2d(example("2d", name + "_scaling.txt"), example("2d", name + "_wavelet.txt"), r, 4)
        assert all(np.array_equal(u, v) for u, v in zip(x, y))
    m = mw.read_mask1d(example("1d", "hermite_scaling.txt"), 2)
    assert m.support == (-1, 1) and m.coeffs.shape == (3, 2, 2)
    assert m.coeffs[0].tolist() == [[0.5, 0.75], [-0.125, -0.125]]


def test_start_values_from_phiatint_give_the_file_run(tmp_path):
    scal, wav = example("2d", "hermhat_scaling.txt"), example("2d", "hermhat_wavelet.txt")
    check = mw.phiatint(scal, 2)
    from_file = mw.cascade2d(scal, wav, 2, 5, start=example("2d", "hermhat_phiatint.txt"))
    from_dict = mw.cascade2d(scal, wav, 2, 5, start=check)
    assert all(np.array_equal(u, v) for u, v in zip(from_file, from_dict))


@pytest.mark.parametrize("name,r,d", [("daub4", 1, 2), ("hat3", 1, 3), ("hermite", 2, 2)])
def test_1d_start_values_give_the_file_run(tmp_path, name, r, d):
    """phiatint1d's values, as its dict, as (range, values) and as phiatint --1d's file, give
    linecasc's data file from that file: psi's own values at its grid points."""
    scal, wav = example("1d", name + "_scaling.txt"), example("1d", name + "_wavelet.txt")
    assert run(tmp_path, "phiatint", "--1d", scal, r, d, "phi.txt").status == 0
    prog = run(tmp_path, "linecasc", r, scal, wav, "out.dat", 6, d, "phi.txt")
    assert prog.status == 0, prog.stderr
    check = mw.phiatint1d(scal, r, dilation=d)
    assert check["values"].shape == (r, check["box"][1] - check["box"][0] + 1)
    for start in (check, (check["box"], check["values"]), str(tmp_path / "phi.txt")):
        x, psi = mw.cascade1d(scal, wav, r, 6, dilation=d, start=start)
        assert lines(np.vstack([x, psi]).T, " ") == prog.text("out.dat")


def test_console_stays_silent(capfd):
    mw.cascade2d(example("2d", "hat_scaling.txt"), example("2d", "hat_wavelet.txt"), 1, 4)
    mw.cascade1d(example("1d", "hat_scaling.txt"), example("1d", "hat_wavelet.txt"), 1, 4)
    mw.wavefun(example("1d", "hat_scaling.txt"), example("1d", "hat_wavelet.txt"), 4, r=1)
    mw.phiatint(example("2d", "hat_scaling.txt"), 1)
    assert capfd.readouterr() == ("", "")


def test_calls_from_several_threads_give_what_one_gives():
    import threading
    scal, wav = example("2d", "hermhat_scaling.txt"), example("2d", "hermhat_wavelet.txt")
    results = [None] * 4

    def call(i):
        results[i] = mw.cascade2d(scal, wav, 2, 6, ratio=1 + i % 2)

    threads = [threading.Thread(target=call, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for i, got in enumerate(results):
        want = mw.cascade2d(scal, wav, 2, 6, ratio=1 + i % 2)
        assert all(np.array_equal(u, v) for u, v in zip(got, want))


def test_exponent_and_dilation_matrix_in_the_dict():
    """The exponent phiatint's report gives (GHM: 1.5, the eigenvalue -0.2 not reached), the
    dilation matrix, and whether the exponent is only a bound."""
    ghm = mw.phiatint1d(example("1d", "ghm_scaling.txt"), 2)
    assert abs(ghm["sobolev_exponent"] - 1.5) < 1e-6 and not ghm["sobolev_exponent_is_bound"]
    assert ghm["dilation_matrix"] == ((2,),) and "Sobolev exponent: 1.500000\n" in ghm["report"]
    hermhat = mw.phiatint(example("2d", "hermhat_scaling.txt"), 2)
    assert hermhat["dilation_matrix"] == ((2, 0), (0, 2))
    assert abs(hermhat["sobolev_exponent"] - 1.5) < 1e-6


@pytest.mark.parametrize("name,r,known", [("daub4", 1, 2 - np.log2(1 + np.sqrt(3))), ("ghm", 2, 1.0), ("hermite", 2, 2.0)])
def test_holder_bracket_in_the_dict_and_the_report(name, r, known):
    """The 1-D Hölder bracket holds the known exponent, and its line is the report's."""
    holder = mw.phiatint1d(example("1d", name + "_scaling.txt"), r)["holder"]
    assert holder["computed"] and not holder["lowerboundonly"]
    assert holder["lower"] - 1e-6 <= known <= holder["upper"] + 1e-6
    report = mw.phiatint1d(example("1d", name + "_scaling.txt"), r)["report"]
    assert holder["text"] + "\n" in report


@pytest.mark.parametrize("name,r,known", [("hat", 1, 1.0), ("daub4", 1, 2 - np.log2(1 + np.sqrt(3))), ("bspline3", 1, 3.0)])
def test_holder_2d_in_the_dict_and_the_report(name, r, known):
    """The 2-D dict carries the Hölder bracket too, its line right after the convergence line."""
    a = mw.phiatint(example("2d", name + "_scaling.txt"), r)
    holder = a["holder"]
    assert holder["computed"] and not holder["lowerboundonly"]
    assert holder["lower"] - 1e-6 <= known <= holder["upper"] + 1e-6
    assert "The cascade converges in L2: yes\n" + holder["text"] + "\n" in a["report"]


def test_dilation_matrix_as_phiatint_matrix(tmp_path):
    """matrix= is phiatint --matrix: the Zwart-Powell element under the quincunx gives the
    program's report and values; a matrix that is not expanding is refused with its message."""
    zp = tmp_path / "zp.txt"
    zp.write_text("0 1 0 1\n0 0 0.5\n0 1 0.5\n1 0 0.5\n1 1 0.5\n-1\n")
    prog = run(tmp_path, "phiatint", "--matrix", 1, 1, 1, -1, zp, 1, "phi.txt")
    assert prog.status == 0, prog.stderr
    check = mw.phiatint(str(zp), 1, matrix=((1, 1), (1, -1)))
    assert check["report"] + "\nThe values at the integer points are in phi.txt.\n" == prog.stdout
    assert check["dilation_matrix"] == ((1, 1), (1, -1)) and abs(check["sobolev_exponent"] - 2.5) < 1e-6
    bad = run(tmp_path, "phiatint", "--matrix", 1, 0, 0, 1, zp, 1)
    with pytest.raises(ValueError) as e:
        mw.phiatint(str(zp), 1, matrix=((1, 0), (0, 1)))
    assert str(e.value) == bad.message() and bad.status == 255


def test_cascade_under_a_matrix_is_the_2i_cascade_for_2i():
    """matrix=((2, 0), (0, 2)) takes the lattice road: the very doubles of the 2I cascade."""
    s, w = example("2d", "hermhat_scaling.txt"), example("2d", "hermhat_wavelet.txt")
    n = 4
    x, y, psi = mw.cascade2d(s, w, 2, n, matrix=((2, 0), (0, 2)))
    grid = mw.cascade2d(s, w, 2, n)
    at = {(round(a * 2 ** n), round(b * 2 ** n)): i for i, (a, b) in enumerate(zip(x, y))}
    for j, b in enumerate(grid.y):
        for i, a in enumerate(grid.x):
            k = at.get((round(a * 2 ** n), round(b * 2 ** n)))
            want = grid.psi[:, j, i]
            assert (np.all(want == 0) if k is None else np.array_equal(psi[:, k], want))


def test_wavefun2d_under_the_quincunx_refines_at_its_samples(tmp_path):
    """phi(x) = sum_k P_k phi(M x - k) among the samples at M^-n j, the points as given."""
    zp = "0 1 0 1\n0 0 0.5\n0 1 0.5\n1 0 0.5\n1 1 0.5\n-1\n"
    M = np.array([[1, 1], [1, -1]])
    n = 10
    path = tmp_path / "zp.txt"
    path.write_text(zp)
    x, y, phi, psi = mw.wavefun2d(path, path, n, 1, matrix=((1, 1), (1, -1)))
    assert phi.shape == (1, len(x)) and np.array_equal(phi, psi)
    Mn = np.linalg.matrix_power(M, n)
    j = np.rint(Mn @ np.vstack([x, y])).astype(np.int64)
    np.testing.assert_allclose(np.linalg.solve(Mn, j), np.vstack([x, y]), atol=1e-12)
    at = {tuple(p): i for i, p in enumerate(j.T)}
    value = lambda p: phi[0, at[p]] if p in at else 0.0  # noqa: E731
    worst = 0.0
    for i, p in enumerate(j.T):
        Mp = M @ p
        refined = sum(0.5 * value(tuple(Mp - Mn @ np.array(k))) for k in ((0, 0), (0, 1), (1, 0), (1, 1)))
        worst = max(worst, abs(refined - phi[0, i]))
    assert worst < 1e-13 * np.abs(phi).max()


def orthogonal4(angle):
    c, s = np.cos(angle), np.sin(angle)
    return mw.Mask1D.from_array(np.array([1 - c + s, 1 + c + s, 1 + c - s, 1 - c - s]) / 2)


def ghm(a=0.6, e=-0.3):
    b = 4 * np.sqrt(2) / 5
    d = (1 - a) * (1 - 2 * e) / b
    return mw.Mask1D.from_array(np.array([[[a, b], [-d / 8, e]], [[a, 0], [9 * d / 8, 1]], [[0, 0], [9 * d / 8, e]],
                                          [[0, 0], [-d / 8, 0]]]))


QUINCUNX = ((1, 1), (1, -1))
# Masks of doubles that need all 17 digits, and the arguments of their analysis.
AS_VALUES = [
    (orthogonal4(1.0), {}),
    (ghm(), {}),
    (mw.Mask1D.from_array(np.array([1, 2, 3, 2, 1]) / 3), {"dilation": 3}),
    (mw.Mask2D.tensor(orthogonal4(1.0), orthogonal4(0.5)), {}),
    (mw.Mask2D((0, 1, 0, 1), 0.5 + np.array([[1, -1], [-1, 1]]) / 7), {"matrix": QUINCUNX}),
]


def identical(a, b):
    """Bit for bit: the same keys, the same doubles (NaN included), the same text."""
    if isinstance(a, dict):
        return a.keys() == b.keys() and all(identical(a[k], b[k]) for k in a)
    if isinstance(a, (list, tuple)):
        return len(a) == len(b) and all(identical(u, v) for u, v in zip(a, b))
    if isinstance(a, (np.ndarray, float)):
        a, b = np.asarray(a), np.asarray(b)
        return a.dtype == b.dtype and a.shape == b.shape and a.tobytes() == b.tobytes()
    return a == b


@pytest.mark.parametrize("mask,kw", AS_VALUES)
def test_masks_as_values_give_what_their_files_give(tmp_path, mask, kw):
    """A mask handed over as values and the same mask as a file: the same dicts and arrays."""
    path = str(tmp_path / "mask.txt")
    mask.write(path)
    analyse = mw.phiatint1d if isinstance(mask, mw.Mask1D) else mw.phiatint
    assert identical(analyse(mask, **kw), analyse(path, mask.r, **kw))
    if isinstance(mask, mw.Mask1D) or "matrix" in kw:  # a file is a 2-D mask where a matrix is given
        assert identical(mw.survey([mask, mask.coeffs], progress=False, **kw),
                         mw.survey([path, path], r=mask.r, progress=False, **kw))
    if "matrix" in kw:
        assert identical(tuple(mw.cascade2d(mask, mask, n=6, **kw)), tuple(mw.cascade2d(path, path, 1, 6, **kw)))


def test_a_mask_of_values_is_named_the_scaling_mask():
    """Where no file is named, the refusal names the scaling mask, as the cascades do."""
    far = mw.Mask2D((0, 0, 2 ** 30 + 1, 2 ** 30 + 1), np.full((1, 1), 4.0))
    want = ("Bad scaling mask: the box [0,0][1073741825,1073741825] reaches beyond the index range "
            "-1073741824..1073741824.")
    for call in (lambda: mw.phiatint(far), lambda: mw.cascade2d(far, far, n=4, start="unit")):
        with pytest.raises(ValueError) as e:
            call()
        assert str(e.value) == want
    assert mw.survey([far], progress=False)["reason"][0] == want
