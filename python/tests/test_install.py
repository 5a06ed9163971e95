"""cmake --install puts the package where Debian's python3 finds it under the prefix; imported
from there, in a directory outside both trees, it gives what the built one gives."""

import os
import subprocess
import sys

import numpy as np
import pytest

import multiwavelet as mw
from conftest import example


def test_installed_module_runs_from_its_site_directory(tmp_path):
    cmake, build, site = (os.environ.get(v) for v in ("MW_CMAKE", "MW_BUILD", "MW_SITE"))
    if not (cmake and build and site):
        pytest.skip("run through ctest")
    prefix = tmp_path / "prefix"
    subprocess.run([cmake, "--install", build, "--prefix", str(prefix)], check=True, capture_output=True)
    scal, wav = example("2d", "hermhat_scaling.txt"), example("2d", "hermhat_wavelet.txt")
    script = ("import sys, numpy as np, multiwavelet as mw\n"
              "print(mw.__file__)\n"
              "np.save(sys.argv[1], mw.cascade2d(%r, %r, 2, 5).psi)\n" % (scal, wav))
    env = dict(os.environ, PYTHONPATH=str(prefix / site))
    out = subprocess.run([sys.executable, "-c", script, str(tmp_path / "psi.npy")], cwd=tmp_path, env=env,
                         check=True, capture_output=True, text=True)
    assert out.stdout.startswith(str(prefix / site))
    assert np.array_equal(np.load(tmp_path / "psi.npy"), mw.cascade2d(scal, wav, 2, 5).psi)
