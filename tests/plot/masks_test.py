"""cascadeplot --masks end to end: phi and psi from the bundled masks through the module
multiwavelet, drawn for a 1-D and a 2-D example, the pictures checked for their size and for
being drawn (examples/check_pictures --not-blank); and the samples themselves against the
closed forms, which shows that phi comes out of the cascade with the scaling mask in the
wavelet's place. Skipped (status 77) where the module cannot be imported.

    masks_test.py EXAMPLESDIR          (PYTHONPATH holds the module)
"""
import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

EXAMPLES = sys.argv.pop(1) if __name__ == "__main__" else os.environ["EXAMPLES_DIR"]
PLOT = os.path.join(EXAMPLES, "plot")
CHECK = os.path.join(EXAMPLES, "check_pictures")

try:
    import multiwavelet as mw
except ImportError as e:
    print("skipped: the module multiwavelet is not importable (%s)" % e)
    sys.exit(77)

import numpy as np  # noqa: E402


def load(path):
    loader = importlib.machinery.SourceFileLoader("plot", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("plot", loader))
    loader.exec_module(module)
    return module


plot = load(PLOT)


def hat(t):
    return np.maximum(0.0, 1.0 - np.abs(t - 1.0))


class Masks(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.run = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def draws(self, args, pictures):
        got = subprocess.run(["/usr/bin/python3", PLOT, "--masks"] + args + ["--out", "pics"],
                             cwd=self.run, capture_output=True, text=True)
        self.assertEqual((got.returncode, got.stderr), (0, ""))
        self.assertEqual(got.stdout.split(), [os.path.join("pics", p) for p in pictures])
        check = subprocess.run(["/usr/bin/python3", CHECK, "--not-blank", "1200x500"] + pictures,
                               cwd=os.path.join(self.run, "pics"), capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout)

    def test_one_and_two_dimensions_drawn(self):
        d1, d2 = os.path.join(EXAMPLES, "1d"), os.path.join(EXAMPLES, "2d")
        self.draws([os.path.join(d1, "hermite_scaling.txt"), os.path.join(d1, "hermite_wavelet.txt"),
                    "--r", "2", "--n", "8"], ["hermite_phi_psi.png"])
        self.draws([os.path.join(d2, "hermhat_scaling.txt"), os.path.join(d2, "hermhat_wavelet.txt"),
                    "--r", "2", "--n", "6", "--2d", "--name", "hh"], ["hh_phi_psi0.png", "hh_phi_psi1.png"])

    def test_a_dilation_matrix_drawn_on_its_lattice(self):
        # The Zwart-Powell element under the quincunx, on the points M^-n j; M in the title.
        with open(os.path.join(self.run, "zp_scaling.txt"), "w") as f:
            f.write("0 1 0 1\n0 0 0.5\n0 1 0.5\n1 0 0.5\n1 1 0.5\n-1\n")
        with open(os.path.join(self.run, "zp_wavelet.txt"), "w") as f:
            f.write("0 1 0 1\n0 0 0.5\n0 1 -0.5\n1 0 -0.5\n1 1 0.5\n-1\n")
        self.draws(["zp_scaling.txt", "zp_wavelet.txt", "--r", "1", "--n", "10", "--matrix", "1", "1", "1", "-1"],
                   ["zp_phi_psi0.png"])
        a = plot.maskarguments(["zp_scaling.txt", "zp_wavelet.txt", "--r", "1", "--n", "10",
                                "--matrix", "1", "1", "1", "-1"])
        self.assertEqual(a["matrix"], ((1, 1), (1, -1)))
        with self.assertRaises(plot.Usage):
            plot.maskarguments(["zp_scaling.txt", "zp_wavelet.txt", "--r", "1", "--n", "10", "--2d",
                                "--matrix", "1", "1", "1", "-1"])

    def test_a_refused_mask_is_explained(self):
        # The analysis' reason and the dilation the sum fits, in this command's words; no
        # scratch file of the module named.
        d1 = os.path.join(EXAMPLES, "1d")
        got = subprocess.run(["/usr/bin/python3", PLOT, "--masks", os.path.join(d1, "hat3_scaling.txt"),
                              os.path.join(d1, "hat3_wavelet.txt"), "--r", "1", "--n", "4", "--out", "pics"],
                             cwd=self.run, capture_output=True, text=True)
        self.assertEqual(got.returncode, 1)
        self.assertRegex(got.stderr, r"^plot: The scaling mask gives no cascade: .*no eigenvector for the eigenvalue 1"
                                     r".*the mask fits the dilation 3 \(--dilation 3\)\.\n$")
        self.assertNotIn("multiwavelet.", got.stderr)

    def test_a_blank_picture_is_found(self):
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        fig = plt.figure(figsize=plot.SIZE2D, dpi=plot.DPI)
        fig.add_subplot(1, 2, 1).plot([0, 1], [np.nan, np.nan])
        fig.add_subplot(1, 2, 2).set_title("nothing")
        fig.savefig(os.path.join(self.run, "blank.png"), dpi=plot.DPI)
        plt.close(fig)
        check = subprocess.run(["/usr/bin/python3", CHECK, "--not-blank", "1200x500", "blank.png"],
                               cwd=self.run, capture_output=True, text=True)
        self.assertEqual((check.returncode, check.stdout),
                         (1, "blank.png: 1200x500 PNG, blank: nothing drawn in colour\n"))

    def test_phi_and_psi_are_the_functions(self):
        # The tensor-product hat: phi(x, y) = hat(x) hat(y), psi(x, y) = w(x) w(y) with the
        # 1-D lifted hat wavelet w(t) = hat(2t) - (hat(t + 1) + hat(t)) / 4, sampled exactly.
        d2 = os.path.join(EXAMPLES, "2d")
        a = plot.maskarguments([os.path.join(d2, "hat_scaling.txt"), os.path.join(d2, "hat_wavelet.txt"),
                                "--r", "1", "--n", "5", "--2d"])
        check, (xp, yp, phi), (x, y, psi) = plot.cascades(mw, a)
        self.assertEqual(check["sum_rules"], 2)
        np.testing.assert_allclose(phi[0], np.outer(hat(yp), hat(xp)), rtol=0, atol=1e-15)
        w = lambda t: hat(2 * t) - (hat(t + 1) + hat(t)) / 4  # noqa: E731
        np.testing.assert_allclose(psi[0], np.outer(w(y), w(x)), rtol=0, atol=1e-15)
        # 1-D: the module's cascade1d takes phiatint1d's values: the Hermite pair exactly.
        d1 = os.path.join(EXAMPLES, "1d")
        a = plot.maskarguments([os.path.join(d1, "hermite_scaling.txt"), os.path.join(d1, "hermite_wavelet.txt"),
                                "--r", "2", "--n", "7"])
        check, (t, phi), _, exact = plot.cascades(mw, a)
        self.assertTrue(exact)
        u = np.abs(t)
        inside = u <= 1
        np.testing.assert_allclose(phi[0], np.where(inside, (1 - u) ** 2 * (1 + 2 * u), 0.0), rtol=0, atol=1e-14)
        np.testing.assert_allclose(phi[1], np.where(inside, t * (1 - u) ** 2, 0.0), rtol=0, atol=1e-14)


if __name__ == "__main__":
    unittest.main(verbosity=2)
