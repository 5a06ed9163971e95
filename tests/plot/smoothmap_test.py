"""examples/smoothmap end to end on the bundled families: the pictures checked for their size
and for being drawn (examples/check_pictures --not-blank), the .npz and .csv holding the
survey's very numbers, the same arrays through a running dask scheduler, a failing mask
inside a family, and the failures of the command. Skipped (status 77) where the module cannot
be imported.

    smoothmap_test.py EXAMPLESDIR          (PYTHONPATH holds the module)
"""
import csv
import os
import runpy
import subprocess
import sys
import tempfile
import unittest

# (dask starts its worker processes from this file as __mp_main__, without the argument)
EXAMPLES = sys.argv.pop(1) if __name__ == "__main__" else os.environ.get("EXAMPLES_DIR", "")
MAP = os.path.join(EXAMPLES, "smoothmap")
CHECK = os.path.join(EXAMPLES, "check_pictures")
FAMILIES = os.path.join(EXAMPLES, "families")

try:
    import multiwavelet as mw
except ImportError as e:
    print("skipped: the module multiwavelet is not importable (%s)" % e)
    sys.exit(77)

import numpy as np  # noqa: E402


def linspace(points):
    lo, hi, n = points.split(":")
    return np.linspace(float(lo), float(hi), int(n))


class Smoothmap(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.run = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def smoothmap(self, *args):
        return subprocess.run(["/usr/bin/python3", MAP] + list(args), cwd=self.run, capture_output=True, text=True,
                              timeout=300)

    def draws(self, family, grids, *args):
        """Runs the map of family over grids {name: "LO:HI:N"}; checks the picture and that the
        .npz and .csv hold what survey() gives for the same grid; returns the .npz."""
        path = os.path.join(FAMILIES, family + ".py")
        got = self.smoothmap(path, "--grid", *("%s=%s" % kv for kv in grids.items()), "--out", "maps", *args)
        self.assertEqual((got.returncode, got.stderr), (0, ""))
        base = os.path.join("maps", family)
        self.assertEqual(got.stdout.split("\n")[:3], [base + ".png", base + ".npz", base + ".csv"])
        check = subprocess.run(["/usr/bin/python3", CHECK, "--not-blank", "1200x500", base + ".png"],
                               cwd=self.run, capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout)
        ns = runpy.run_path(path)
        fam = mw.family(ns["mask"], **{n: linspace(g) for n, g in grids.items()})
        want = mw.survey(fam, dilation=ns.get("DILATION", 2), matrix=ns.get("MATRIX"), workers=2, progress=False)
        saved = np.load(os.path.join(self.run, base + ".npz"))
        for key, a in want.items():
            self.assertEqual(saved[key].tobytes(), a.tobytes(), key)
        with open(os.path.join(self.run, base + ".csv"), newline="") as f:
            rows = list(csv.reader(f))
        self.assertEqual(rows[0][:len(grids)], list(grids))
        self.assertEqual(len(rows), 1 + len(fam))
        column = rows[0].index("sobolev_exponent")
        self.assertEqual(np.array([float(r[column]) for r in rows[1:]]).tobytes(),
                         want["sobolev_exponent"].reshape(-1).tobytes())
        self.assertEqual([r[-1] for r in rows[1:]], list(want["reason"].reshape(-1)))
        return saved, got.stdout

    def test_one_parameter_the_curve_and_its_maxima(self):
        saved, out = self.draws("orthogonal4", {"angle": "0.8:1.3:11"})
        self.assertIn("largest Sobolev: ", out)
        self.assertIn("largest Hoelder: ", out)
        self.assertTrue(np.isfinite(saved["holder_lower"]).all())

    def test_two_parameters_the_heat_map(self):
        saved, out = self.draws("orthogonal6", {"a": "-3:3:6", "b": "-1:1:5"})
        self.assertEqual(saved["sobolev_exponent"].shape, (6, 5))
        self.assertEqual(saved["a"].shape, (6, 5))
        self.assertIn("largest Sobolev exponent: ", out)

    def test_a_two_dimensional_family(self):
        saved, _ = self.draws("boxspline", {"w": "0:1:5"})
        self.assertAlmostEqual(saved["sobolev_exponent"][0], 1.5, places=9)
        self.assertAlmostEqual(saved["sobolev_exponent"][-1], 3.5, places=9)
        # The 2-D Hölder exponent too: the Courant element 1, the quartic box spline 3.
        self.assertAlmostEqual(saved["holder_lower"][0], 1.0, places=5)
        self.assertAlmostEqual(saved["holder_lower"][-1], 3.0, places=5)

    def test_through_a_dask_scheduler(self):
        try:
            import distributed
        except ImportError:
            self.skipTest("dask.distributed is not installed (python3-distributed)")
        threads, _ = self.draws("orthogonal4", {"angle": "0:3:7"})
        with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                      dashboard_address=None) as cluster:
            cluster_run, _ = self.draws("orthogonal4", {"angle": "0:3:7"}, "--scheduler", cluster.scheduler_address)
        for key in threads.files:
            self.assertEqual(threads[key].tobytes(), cluster_run[key].tobytes(), key)

    def test_a_failing_mask_in_the_family(self):
        path = os.path.join(self.run, "broken.py")
        with open(path, "w") as f:
            f.write("import numpy as np\n"
                    "def mask(t):\n"
                    "    if t == 1:\n"
                    "        raise ValueError('no mask at 1')\n"
                    "    return np.array([0.5 + t, 1, 0.5 - t])\n")
        got = self.smoothmap(path, "--grid", "t=0:2:3", "--out", ".")
        self.assertEqual((got.returncode, got.stderr), (0, ""))
        with open(os.path.join(self.run, "broken.csv"), newline="") as f:
            rows = list(csv.DictReader(f))
        self.assertEqual([r["analysed"] for r in rows], ["1", "0", "1"])
        self.assertEqual(rows[1]["reason"], "the family gives no mask at t = 1: no mask at 1")
        self.assertAlmostEqual(float(rows[0]["sobolev_exponent"]), 1.5, places=9)  # the hat

    def test_its_failures(self):
        for args, status, says in [
            (["nothing.py", "--grid", "a=0:1:2"], 1, "smoothmap: nothing.py: missing\n"),
            ([os.path.join(FAMILIES, "orthogonal4.py"), "--grid", "angle=0:1"], 2, "smoothmap: a grid is NAME=LO:HI:N"),
            ([os.path.join(FAMILIES, "orthogonal4.py"), "--grid", "a=0:1:2", "b=0:1:2", "c=0:1:2"], 1,
             "a map has one or two parameters, here 3"),
            ([os.path.join(FAMILIES, "orthogonal4.py"), "--grid", "turn=0:1:2"], 1, "do not fit mask(angle)"),
            ([os.path.join(FAMILIES, "orthogonal4.py"), "--workers", "0"], 2, "--workers takes at least 1"),
        ]:
            with self.subTest(args=args):
                got = self.smoothmap(*args)
                self.assertEqual(got.returncode, status, got.stderr)
                self.assertIn(says, got.stderr)
                self.assertEqual(got.stdout, "")
                if status == 1:
                    self.assertEqual(got.stderr.count("\n"), 1, got.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
