"""Arguments of the wrong type are a TypeError and values no run can use a ValueError, before
any run: nothing is truncated, cast or dropped on the way (an imaginary part, True for 1, 0.5
for 0), and a survey's own arguments are checked as the single calls check theirs."""

import os
import resource
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import multiwavelet as mw
from conftest import example

HAT1 = example("1d", "hat_scaling.txt"), example("1d", "hat_wavelet.txt")
HAT2 = example("2d", "hat_scaling.txt"), example("2d", "hat_wavelet.txt")
HAT = np.array([0.5, 1.0, 0.5])
HATSTART1 = ((0, 2), np.array([[0.0, 1.0, 0.0]]))
HATSTART2 = ((0, 2, 0, 2), np.pad(np.ones((1, 1, 1)), ((0, 0), (1, 1), (1, 1))))


@pytest.mark.parametrize("values", [
    HAT + 0j, HAT + 1e-3j, HAT > 0, HAT.astype(str), np.array([0.5, 1.0, "a"], dtype=object),
    np.array([0.5, 1.0, None], dtype=object), np.array([0.5, True, 0.5], dtype=object),
])
@pytest.mark.parametrize("call", [
    lambda v: mw.Mask1D.from_array(v),
    lambda v: mw.Mask1D((0, 2), v),
    lambda v: mw.Mask1D.from_filter(v),
    lambda v: mw.Mask2D.from_array(v.reshape(1, 3)),
    lambda v: mw.wavefun(v, HAT1[1], 4, r=1),
    lambda v: mw.cascade1d(*HAT1, 1, 4, start=((0, 2), v.reshape(1, 3))),
    lambda v: mw.cascade2d(*HAT2, 1, 4, start=((0, 2, 0, 0), v.reshape(1, 1, 3))),
])
def test_values_that_are_not_real_numbers_are_a_type_error(call, values):
    with pytest.raises(TypeError, match="real number"):
        call(values)


def test_integer_and_object_arrays_of_numbers_are_numbers():
    want = mw.wavefun(HAT, HAT1[1], 4, r=1)
    for given in (np.array([1, 2, 1]) / 2, np.array([0.5, 1, 0.5], dtype=object)):
        assert np.array_equal(mw.wavefun(given, HAT1[1], 4, r=1).phi, want.phi)
    assert mw.Mask1D.from_array(np.array([1, 1])).coeffs.dtype == np.float64


@pytest.mark.parametrize("call", [
    lambda: mw.cascade1d(*HAT1, 1, 4, start=((0.5, 2), HATSTART1[1])),
    lambda: mw.cascade1d(*HAT1, 1, 4, start=(("0", 2), HATSTART1[1])),
    lambda: mw.cascade2d(*HAT2, 1, 4, start=((0, 2.5, 0, 2), HATSTART2[1])),
    lambda: mw.wavefun([0.5, 1.0, 0.5], HAT1[1], 4),
    lambda: mw.wavefun(None, HAT1[1], 4),
    lambda: mw.survey([HAT], r=1.0),
    lambda: mw.survey([HAT], dilation=2.5),
    lambda: mw.survey([HAT], workers=True),
    lambda: mw.survey([HAT], workers="2"),
    lambda: mw.survey([mw.Mask2D((0, 1, 0, 0), np.ones((2, 1)))], matrix=((1.5, -1), (1, 1))),
    lambda: mw.survey(HAT1[0], r=1),
    lambda: mw.survey([HAT], client=4),
])
def test_arguments_of_the_wrong_type_are_a_type_error(call):
    with pytest.raises(TypeError):
        call()


@pytest.mark.parametrize("call,message", [
    (lambda: mw.Mask1D.from_array(np.array(1.0)), "shape"),
    (lambda: mw.survey([HAT], r=0), 'Bad multiplicity "0"'),
    (lambda: mw.survey([HAT], dilation=2**40), 'Bad dilation "1099511627776"'),
    (lambda: mw.survey([HAT], matrix=((1, 2), (3,))), "matrix"),
    (lambda: mw.cascade2d(*HAT2, 1, 4, start=(HATSTART2[0], HATSTART2[1] * np.nan)), "finite"),
    (lambda: mw.cascade2d(*HAT2, 1, 4, start=(HATSTART2[0], HATSTART2[1] / 0.0)), "finite"),
    # the default start, values at the integers, has no cascade for a negative dilation
    (lambda: mw.cascade1d(*HAT1, 1, 4, dilation=-2), 'start="unit" runs the cascade'),
    (lambda: mw.wavefun(*HAT1, 4, r=1, dilation=-2), 'start="unit" runs the cascade'),
])
def test_values_no_run_can_use_are_a_value_error(call, message):
    with np.errstate(all="ignore"), pytest.raises(ValueError, match=message):
        call()


@pytest.mark.parametrize("mask,why", [
    (np.zeros(3), "no real eigenvalue but 0"),
    (np.zeros((3, 2, 2)), "no real eigenvalue but 0"),
    (np.array([[[0.0, -1.0], [1.0, 0.0]]]), "no real eigenvalue:"),
])
def test_a_sum_without_a_real_eigenvalue_but_0_says_so(mask, why):
    with pytest.raises(ValueError, match=why):
        mw.wavefun(mw.Mask1D.from_array(mask), mw.Mask1D.from_array(mask), 3)


def test_a_survey_of_no_masks_gives_empty_arrays():
    s = mw.survey(iter([]))
    assert {a.shape[0] for a in s.values()} == {0}


def test_more_workers_than_masks_or_threads():
    masks = [HAT, np.array([1.0, 1.0]), HAT]
    got = mw.survey(masks, workers=100000)
    assert got["sobolev_exponent"].tolist() == mw.survey(masks, workers=1)["sobolev_exponent"].tolist()


def test_a_support_that_ends_at_the_largest_32_bit_integer():
    # The hat moved to [2^31 - 3, 2^31 - 1]: phi(k) = 1 at the middle, 0 at the ends, and the
    # hat's Sobolev exponent 3/2, as at [0, 2]. In a process of its own with an address space
    # of 2 GB: an index that wraps round would run on until the memory is gone.
    script = textwrap.dedent("""
        import multiwavelet as mw
        top = 2**31 - 1
        check = mw.phiatint1d(((top - 2, top), [0.5, 1.0, 0.5]), r=1)
        print(check["box"], check["values"].tolist(), round(check["sobolev_exponent"], 9))
        x, phi, psi = mw.wavefun(((top - 2, top), [0.5, 1.0, 0.5]), ((top - 2, top), [-0.5, 1.0, -0.5]), 2, r=1)
        print(x[0], x[-1], phi[0, 4])
    """)

    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (2 << 30, 2 << 30))

    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120,
                          preexec_fn=limited)
    assert done.returncode == 0, done.stderr
    top = 2**31 - 1
    assert done.stdout.split("\n")[:2] == [
        "(%d, %d) [[0.0, 1.0, 0.0]] 1.5" % (top - 2, top), "%r %r 1.0" % (float(top - 2), float(top))]


def test_a_file_name_that_is_not_utf8_reaches_the_run(tmp_path):
    folder = os.fsencode(tmp_path) + b"/\xff\xfe"
    os.mkdir(folder)
    with open(HAT1[0], "rb") as src, open(folder + b"/hat.txt", "wb") as dst:
        dst.write(src.read())
    with open(folder + b"/bad.txt", "wb") as dst:
        dst.write(b"0 2\n0.5 abc\n")
    want = mw.cascade1d(*HAT1, 1, 4)
    for name in (folder + b"/hat.txt", os.fsdecode(folder + b"/hat.txt")):
        assert np.array_equal(mw.cascade1d(name, HAT1[1], 1, 4).psi, want.psi)
        assert mw.survey([name], r=1)["reason"][0] == ""
    with pytest.raises(FileNotFoundError) as e:
        mw.cascade1d(folder + b"/nope.txt", HAT1[1], 1, 4)
    assert e.value.errno == 2
    with pytest.raises(ValueError) as e:
        mw.phiatint1d(folder + b"/bad.txt", 1)
    assert os.fsdecode(folder + b"/bad.txt") in str(e.value)
