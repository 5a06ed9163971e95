"""examples/plot on hand-made data files: one line on standard error and status 1 for each kind
of bad input, wherever in the file the fault is, also on grids so fine that only every k-th
line is drawn. The failures run its main routine in this process (matplotlib loads once), the
pictures run it as a program.

    plot_test.py EXAMPLESDIR
"""
import contextlib
import importlib.machinery
import importlib.util
import io
import os
import struct
import subprocess
import sys
import tempfile
import unittest

EXAMPLES = sys.argv.pop(1) if __name__ == "__main__" else os.environ["EXAMPLES_DIR"]
PLOT = os.path.join(EXAMPLES, "plot")
FINE = 1300  # grid lines: more than twice the side of the heat map's panel in pixels, so thinned


def load(path):
    loader = importlib.machinery.SourceFileLoader("plot", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("plot", loader))
    loader.exec_module(module)
    return module


plot = load(PLOT)


def field(v):
    return "%24.16f  " % v


def writefile(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def coordinates(n):
    return "".join("%24.16f\n" % (i / 8) for i in range(n))


def matrix(rows, cols, framed=False):
    lines = []
    for i in range(rows):
        if framed and (i == 0 or i == rows - 1):
            lines.append(" ".join(["0.0"] * cols))
        elif framed:
            lines.append(" ".join(["0.0"] + ["%.16f" % (i * j / 64) for j in range(1, cols - 1)] + ["0.0"]))
        else:
            lines.append("".join(field(i * j / 64) for j in range(cols)))
    return "\n".join(lines) + "\n"


def pngsize(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


class Plot(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.run = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def grid(self, ny, nx, mat=None, framed=False):
        """A run directory with x.dat, y.dat and mat0.dat (ny rows of nx values, unless mat)."""
        data = os.path.join(self.run, "data")
        writefile(os.path.join(data, "x.dat"), coordinates(nx))
        writefile(os.path.join(data, "y.dat"), coordinates(ny))
        writefile(os.path.join(data, "mat0.dat"), matrix(ny, nx, framed) if mat is None else mat)
        return os.path.join(data, "mat0.dat")

    def main(self, *args):
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            status = plot.main(["plot"] + list(args))
        return status, err.getvalue(), out.getvalue()

    def fails(self, source, message):
        got = self.main(source, os.path.join(self.run, "pictures"))
        self.assertEqual(got, (1, "plot: %s\n" % message, ""))

    def draws(self, source, pictures, size=(1200, 500)):
        got = subprocess.run(["/usr/bin/python3", PLOT, source, os.path.join(self.run, "pictures"), "p"],
                             capture_output=True, text=True)
        self.assertEqual((got.returncode, got.stderr), (0, ""))
        want = [os.path.join(self.run, "pictures", p) for p in pictures]
        self.assertEqual(got.stdout.split(), want)
        for path in want:
            self.assertEqual(pngsize(path), size)

    def test_a_wrong_command_line_is_status_2(self):
        self.assertEqual(self.main(self.run), (2, "usage: plot RUNDIR|DATAFILE OUTDIR [NAME]\n", ""))

    def test_missing_files(self):
        self.fails(os.path.join(self.run, "nothing"), "%s/nothing: missing" % self.run)
        data = os.path.join(self.run, "data")
        writefile(os.path.join(data, "y.dat"), coordinates(3))
        self.fails(self.run, "%s/x.dat: missing" % data)
        writefile(os.path.join(data, "x.dat"), coordinates(3))
        self.fails(self.run, "%s/mat0.dat: missing (no value matrix file)" % data)

    def test_bad_files_small_and_thinned(self):
        for ny, nx in ((4, 5), (FINE, 3), (3, FINE)):
            with self.subTest(ny=ny, nx=nx):
                lines = matrix(ny, nx).splitlines(True)
                # Line 2 (index 1) is not drawn on a thinned axis: it is read all the same.
                path = self.grid(ny, nx, "".join(lines[:1] + [field(1.0) + "\n"] + lines[2:]))
                self.fails(self.run, "%s: lines of different lengths" % path)
                # The first line and column are always drawn, so their numbers are converted.
                self.grid(ny, nx, "\n" + lines[0].replace("0.0", "x.y", 1) + "".join(lines[1:]))
                self.fails(self.run, "%s: line 2 is not a line of numbers" % path)
                self.grid(ny, nx, "".join(lines[:-1]))
                self.fails(self.run, "%s: %d rows of %d values, but y.dat gives %d and x.dat %d"
                           % (path, ny - 1, nx, ny, nx))
                self.grid(ny, nx, matrix(ny, nx - 1))
                self.fails(self.run, "%s: %d rows of %d values, but y.dat gives %d and x.dat %d"
                           % (path, ny, nx - 1, ny, nx))
                self.grid(ny, nx, "\n\n")
                self.fails(self.run, "%s: no numbers" % path)

    def test_framed_files(self):
        path = self.grid(1, 1, "0.0 0.0\n")
        self.fails(self.run, "%s: framed file too small" % path)
        path = self.grid(5, 6, matrix(5, 7, framed=True))
        self.fails(self.run, "%s: 3 rows of 5 values, but y.dat gives 3 and x.dat 4" % path)
        self.grid(FINE + 2, 5, framed=True)
        self.draws(self.run, ["p_mat0.png"])

    def test_coordinates_hold_one_number_per_line(self):
        self.grid(3, 3)
        writefile(os.path.join(self.run, "data", "x.dat"), "0 1\n1 2\n2 3\n")
        self.fails(self.run, "%s/data: x.dat and y.dat must hold one number per line" % self.run)

    def test_thinned_grids_are_drawn(self):
        for ny, nx in ((FINE, 4), (4, FINE)):
            with self.subTest(ny=ny, nx=nx):
                self.grid(ny, nx)
                writefile(os.path.join(self.run, "data", "deriv0.dat"), matrix(ny, nx))
                self.draws(self.run, ["p_mat0.png", "p_deriv0.png"])

    def test_help_and_version_on_standard_output(self):
        status, err, out = self.main("--help")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.splitlines()[:2], ["usage: plot RUNDIR|DATAFILE OUTDIR [NAME]",
                                                (plot.MASKS_USAGE % "plot").rstrip("\n")])
        self.assertIn("plot: " + plot.DESCRIPTION + "\n", out)
        status, err, out = self.main("--version")
        self.assertEqual((status, err), (0, ""))
        self.assertRegex(out, r"^plot \(multiwavelet\) [0-9]+\.[0-9]+\.[0-9]+\n$")

    def test_masks_command_lines(self):
        usage = plot.MASKS_USAGE % "plot"
        for args, problem in ((["s.txt"], "--masks takes the scaling and the wavelet mask files"),
                              (["s.txt", "--r", "1"], "--masks takes the scaling and the wavelet mask files"),
                              (["s.txt", "w.txt", "--r", "1"], "--r and --n are needed"),
                              (["s.txt", "w.txt", "--r", "1", "--n"], "--n needs a value"),
                              (["s.txt", "w.txt", "--r", "x", "--n", "4"], "--r takes an integer, not 'x'"),
                              (["s.txt", "w.txt", "--r", "1", "--n", "4", "--3d"], "unknown argument '--3d'"),
                              (["s.txt", "w.txt", "--r", "1", "--n", "4", "--2d", "--dilation", "3"],
                               "--dilation is for 1-D masks; the 2-D cascade has the dilation 2 in each direction"),
                              (["s.txt", "w.txt", "--r", "1", "--n", "4", "--ratio", "2"],
                               "--ratio is for 2-D masks (--2d)")):
            with self.subTest(args=args):
                self.assertEqual(self.main("--masks", *args), (2, "plot: %s\n%s" % (problem, usage), ""))
        got = plot.maskarguments(["dir/box4_scaling.txt", "w", "--r", "1", "--n", "5", "--2d", "--ratio", "4"])
        self.assertEqual((got["name"], got["out"], got["ratio"], got["twod"]), ("box4", "pictures", 4, True))

    def test_the_title_facts(self):
        report = {"sum_rules": 2, "sobolev_exponent": 1.0, "converges": True}
        self.assertEqual(plot.facts(dict(report, holder=0.5), False), "sum rules 2, Sobolev exponent 1.000000")
        for holder, text in ((0.55, "0.550000"), ((0.5500001, 0.5500002), "0.550000"),
                             ((0.5, 0.6), "between 0.500000 and 0.600000"), ((1.0, float("inf")), "at least 1.000000"),
                             ({"lower": 1.0, "upper": 1.0, "lowerboundonly": True}, "1.000000 (a lower bound)"),
                             ({"text": "H\u00f6lder exponent: between 1.9 and 2"}, "between 1.9 and 2")):
            with self.subTest(holder=holder):
                self.assertEqual(plot.facts(dict(report, holder=holder), True),
                                 "sum rules 2, Sobolev exponent 1.000000, H\u00f6lder exponent " + text)
        self.assertEqual(plot.facts(dict(report, converges=False), True),
                         "sum rules 2, Sobolev exponent 1.000000, the cascade does not converge in L2")
        self.assertEqual(plot.facts(dict(report, sobolev_exponent_is_bound=True), False),
                         "sum rules 2, Sobolev exponent at least 1.000000")
        self.assertEqual(plot.facts(dict(report, sobolev_exponent=None), False), "sum rules 2, no Sobolev exponent")

    def test_masks_without_the_module_is_one_line(self):
        saved = sys.modules.get("multiwavelet")
        sys.modules["multiwavelet"] = None  # import fails as where the module is not built
        try:
            status, err, out = self.main("--masks", "s.txt", "w.txt", "--r", "1", "--n", "4",
                                         "--out", os.path.join(self.run, "pictures"))
        finally:
            if saved is None:
                del sys.modules["multiwavelet"]
            else:
                sys.modules["multiwavelet"] = saved
        self.assertEqual((status, out, err.count("\n")), (1, "", 1))
        self.assertTrue(err.startswith("plot: --masks needs the Python module multiwavelet, which "), err)
        self.assertFalse(os.path.exists(os.path.join(self.run, "pictures")))

    def test_one_dimension(self):
        path = os.path.join(self.run, "line.dat")
        writefile(path, "0.0\n1.0\n")
        self.fails(path, "%s: needs an abscissa and at least one component per line" % path)
        writefile(path, "0.0 1.0\n0.5 2.0 3.0\n")
        self.fails(path, "%s: lines of different lengths" % path)
        writefile(path, "".join("%24.16f %24.16f \n" % (i / 64, (i % 7) / 7) for i in range(200)))
        self.draws(path, ["p.png"], (900, 600))


if __name__ == "__main__":
    unittest.main(verbosity=2)
