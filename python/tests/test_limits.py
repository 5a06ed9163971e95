"""Numbers beyond the programs' 32-bit integers and start dicts without values are refused as
bad input; phiatint1d's warnings come as RuntimeWarnings; a process that cannot have threads
still runs its cascades, with the same arrays, and the interpreter goes on."""

import os
import subprocess
import sys

import numpy as np
import pytest

import multiwavelet as mw
from conftest import example

HAT = example("2d", "hat_scaling.txt"), example("2d", "hat_wavelet.txt")
HAT1 = example("1d", "hat_scaling.txt"), example("1d", "hat_wavelet.txt")


@pytest.mark.parametrize("call,word", [
    (lambda: mw.cascade2d(*HAT, 2**40, 4), 'multiplicity "1099511627776"'),
    (lambda: mw.cascade2d(*HAT, 1, 2**63), 'iteration "9223372036854775808"'),
    (lambda: mw.cascade2d(*HAT, 1, 4, ratio=2**40), 'ratio "1099511627776"'),
    (lambda: mw.cascade1d(*HAT1, 1, 4, dilation=-2**40), 'dilation "-1099511627776"'),
    (lambda: mw.phiatint(HAT[0], 2**40), 'multiplicity "1099511627776"'),
    (lambda: mw.phiatint1d(HAT1[0], 1, dilation=2**40), 'dilation "1099511627776"'),
    (lambda: mw.read_mask1d(HAT1[0], 2**40), 'multiplicity "1099511627776"'),
])
def test_numbers_beyond_32_bits_are_bad_input(call, word):
    with pytest.raises(ValueError, match="^Bad " + word + ": it must be an integer within the 32-bit range.$"):
        call()


def test_a_start_dict_without_values_is_bad_input():
    check = mw.phiatint(HAT[0], 1)
    del check["values"]
    with pytest.raises(ValueError, match="start: a dict must hold the box and the values"):
        mw.cascade2d(*HAT, 1, 4, start=check)


def test_phiatint1d_lists_its_warnings_and_raises_them(tmp_path):
    mask = tmp_path / "unnormalised.txt"
    mask.write_text("0 2\n1 1 1\n")
    with pytest.warns(RuntimeWarning, match="does not have the eigenvalue 2"):
        result = mw.phiatint1d(str(mask), 1)
    assert any("not normalised" in w for w in result["warnings"])
    assert mw.phiatint1d(HAT1[0], 1)["warnings"] == []


# A fresh interpreter whose threads cannot be created: each would take a 1 GiB stack, and the
# address space has room for none.
NOTHREADS = """
import resource, sys
import numpy as np
import multiwavelet as mw
size = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (size + (600 << 20), resource.RLIM_INFINITY))
got = mw.cascade2d(sys.argv[1], sys.argv[2], 1, 6)
np.save(sys.argv[3], got.psi)
print("still here")
"""


def test_a_process_without_threads_runs_its_cascade(tmp_path):
    want = mw.cascade2d(*HAT, 1, 6).psi
    env = dict(os.environ, OMP_STACKSIZE="1G")
    out = tmp_path / "psi.npy"
    done = subprocess.run([sys.executable, "-c", NOTHREADS, HAT[0], HAT[1], str(out)], env=env,
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert done.stdout == "still here\n"
    assert np.array_equal(np.load(out), want)


# The survey's threads cannot be created: each would take a 256 MiB stack, and the address space
# has room for none. The calling thread analyses every mask, with the arrays of one worker.
NOSURVEYTHREADS = """
import resource, sys, threading
import numpy as np
import multiwavelet as mw
masks = [np.array([0.5, 1.0, 0.5]), np.array([1.0, 1.0]), np.array([0.25, 0.75, 0.75, 0.25])]
want = mw.survey(masks, workers=1)
threading.stack_size(256 << 20)
size = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (size + (200 << 20), resource.RLIM_INFINITY))
got = mw.survey(masks, workers=4)
print([k for k in want if not np.array_equal(want[k], got[k], equal_nan=want[k].dtype.kind == "f")])
"""


def test_a_survey_without_threads_analyses_every_mask():
    done = subprocess.run([sys.executable, "-c", NOSURVEYTHREADS], capture_output=True, text=True)
    assert (done.returncode, done.stdout) == (0, "[]\n"), done.stderr


# A file-size limit of 1000 bytes under a mask of 500 coefficients: the write fails part way.
CUTWRITE = """
import os, resource, signal, sys
import numpy as np
import multiwavelet as mw
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))
for mask, name in [(mw.Mask1D.from_array(np.linspace(0, 1, 500)), "m1.txt"),
                   (mw.Mask2D.from_array(np.ones((25, 20)) / 125), "m2.txt")]:
    try:
        mask.write(os.path.join(sys.argv[1], name))
    except OSError as e:
        print(e.errno, os.path.exists(os.path.join(sys.argv[1], name)))
"""


def test_a_mask_file_that_cannot_be_written_completely_is_removed(tmp_path):
    done = subprocess.run([sys.executable, "-c", CUTWRITE, str(tmp_path)], capture_output=True, text=True)
    assert (done.returncode, done.stdout) == (0, "27 False\n27 False\n"), done.stderr


# Ctrl-C during one long call: a positive mask of 250 coefficients, whose analysis takes seconds
# (its stability decided in 60 digits: 6 s), interrupted 0.3 s in. The call ends with the
# KeyboardInterrupt soon after, and the next call gives what a call alone gives.
INTERRUPTED = """
import os, signal, sys, threading, time
import numpy as np
import multiwavelet as mw
c = np.random.default_rng(5).random(250)
mask = mw.Mask1D((0, 249), 2 * c / c.sum())
threading.Timer(0.3, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
start = time.perf_counter()
try:
    mw.phiatint1d(mask, 1)
    print("finished")
except KeyboardInterrupt:
    print("interrupted", time.perf_counter() - start < 4.0)
print(round(mw.phiatint1d(mw.Mask1D((0, 2), np.array([0.5, 1.0, 0.5])), 1)["sobolev_exponent"], 6))
"""


def test_ctrl_c_ends_a_long_call_and_the_next_call_runs():
    done = subprocess.run([sys.executable, "-W", "ignore", "-c", INTERRUPTED], capture_output=True, text=True,
                          timeout=120)
    assert (done.returncode, done.stdout) == (0, "interrupted True\n1.5\n"), done.stderr
