"""A run the programs refuse raises the exception of its kind with the programs' own message;
nothing reaches the console."""

import numpy as np
import pytest

import multiwavelet as mw
from conftest import example, run

HAT = example("2d", "hat_scaling.txt"), example("2d", "hat_wavelet.txt")
HAT1 = example("1d", "hat_scaling.txt"), example("1d", "hat_wavelet.txt")

# Mask files the readers refuse, written into the test's directory.
BADFILES = {
    "letters.txt": "0 2 0 2\n0 0 abc\n-1\n",
    "outside.txt": "0 1 0 1\n2 0 1.0\n-1\n",
    "reversed.txt": "0 -1 0 1\n-1\n",
    "apart.txt": "3 5 3 5\n0 0 1.0\n-1\n",
    "zero.txt": "0 0 0 0\n0 0 0.0\n-1\n",
    "short1d.txt": "0 2\n0.5 1.0\n",
}

# The programs' runs without a PhiatInt file: the module's unit start.
def cascade2d(*args, **kw):
    return mw.cascade2d(*args, **dict({"start": "unit"}, **kw))


def cascade1d(*args, **kw):
    return mw.cascade1d(*args, **dict({"start": "unit"}, **kw))


# (program, its arguments, the module's call with the same arguments, exception, the failure's kind).
CASES = [
    ("gridcasc", ["nope.txt", HAT[1], 1, 4], lambda: cascade2d("nope.txt", HAT[1], 1, 4), OSError, "notopened"),
    ("gridcasc", [HAT[0], HAT[1], 0, 4], lambda: cascade2d(*HAT, 0, 4), ValueError, "argument"),
    ("gridcasc", [HAT[0], HAT[1], 1, 0], lambda: cascade2d(*HAT, 1, 0), ValueError, "argument"),
    ("gridcasc", [HAT[0], HAT[1], 1, 4, 0], lambda: cascade2d(*HAT, 1, 4, ratio=0), ValueError, "argument"),
    ("gridcasc", [HAT[0], HAT[1], 1, 28], lambda: cascade2d(*HAT, 1, 28), MemoryError, "memory"),
    ("gridcasc", ["letters.txt", HAT[1], 1, 4], lambda: cascade2d("letters.txt", HAT[1], 1, 4), ValueError, "input"),
    ("gridcasc", ["outside.txt", HAT[1], 1, 4], lambda: cascade2d("outside.txt", HAT[1], 1, 4), ValueError, "input"),
    ("gridcasc", ["reversed.txt", HAT[1], 1, 4], lambda: cascade2d("reversed.txt", HAT[1], 1, 4), ValueError, "input"),
    ("gridcasc", [HAT[0], HAT[1], 1, 4, 1, "nope.txt"],
     lambda: cascade2d(*HAT, 1, 4, start="nope.txt"), OSError, "notopened"),
    ("gridjet", ["apart.txt", "apart.txt", 1, 6],
     lambda: cascade2d("apart.txt", "apart.txt", 1, 6, variant="gridjet"), ValueError, "input"),
    ("linecasc", [1, HAT1[0], "nope.txt", "o.dat", 4], lambda: cascade1d(HAT1[0], "nope.txt", 1, 4), OSError, "notopened"),
    ("linecasc", [1, "nope.txt", HAT1[1], "o.dat", 4], lambda: cascade1d("nope.txt", HAT1[1], 1, 4), OSError, "notopened"),
    ("linecasc", [1, HAT1[0], HAT1[1], "o.dat", 1], lambda: cascade1d(*HAT1, 1, 1), ValueError, "argument"),
    ("linecasc", [1, HAT1[0], HAT1[1], "o.dat", 4, 1], lambda: cascade1d(*HAT1, 1, 4, dilation=1), ValueError, "argument"),
    ("linecasc", [1, HAT1[0], HAT1[1], "o.dat", 30], lambda: cascade1d(*HAT1, 1, 30), ValueError, "input"),
    ("linecasc", [1, "short1d.txt", HAT1[1], "o.dat", 4], lambda: cascade1d("short1d.txt", HAT1[1], 1, 4),
     ValueError, "input"),
    ("linecasc", [60000, HAT1[0], HAT1[1], "o.dat", 4], lambda: cascade1d(*HAT1, 60000, 4), MemoryError, "memory"),
    ("phiatint", ["nope.txt", 1], lambda: mw.phiatint("nope.txt", 1), OSError, "notopened"),
    ("phiatint", ["zero.txt", 1], lambda: mw.phiatint("zero.txt", 1), ValueError, "notvouched"),
    ("phiatint", [HAT[0], 80], lambda: mw.phiatint(HAT[0], 80), ValueError, "argument"),
    ("phiatint", ["--1d", HAT1[0], 1, 1], lambda: mw.phiatint1d(HAT1[0], 1, dilation=1), ValueError, "argument"),
]


@pytest.mark.parametrize("program,args,call,exception,kind", CASES)
def test_refusals_raise_with_the_programs_message(tmp_path, monkeypatch, capfd, program, args, call, exception,
                                                  kind):
    for name, text in BADFILES.items():
        (tmp_path / name).write_text(text)
    prog = run(tmp_path, program, *args)
    assert prog.status != 0
    monkeypatch.chdir(tmp_path)
    with pytest.raises(exception) as raised:
        call()
    # An OSError's str() is Python's, naming the file; its first argument the program's message.
    assert raised.value.args[0] == prog.message()
    if exception is OSError:
        assert raised.value.errno == 2 and raised.value.filename == "nope.txt"
        assert str(raised.value) == "[Errno 2] No such file or directory: 'nope.txt'"
    else:
        assert str(raised.value) == prog.message()
    assert raised.value.status % 256 == prog.status
    assert raised.value.kind == kind
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("call", [
    lambda: mw.cascade2d(mw.Mask2D((0, 2, 0, 2), np.ones((3, 2, 1, 1))), HAT[1], 1, 4),
    lambda: mw.cascade2d(mw.Mask2D((0, 2, 0, 2), np.ones((3, 3, 1, 1))), HAT[1], 2, 4),
    lambda: mw.cascade2d(*HAT, 1, 4, start=((0, 1, 0, 1), np.ones((1, 3, 2)))),
    lambda: mw.cascade1d(mw.Mask1D((0, 2), np.ones((2, 1, 1))), HAT1[1], 1, 4),
    lambda: mw.cascade2d(*HAT, 1, 4, variant="gridjets"),
])
def test_arrays_of_the_wrong_shape_are_refused(call):
    with pytest.raises(ValueError):
        call()
