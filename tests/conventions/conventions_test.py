"""--help, --version and the manual pages of the six commands, held to one another and to the
README: --help prints the usage text a wrong argument count prints (under the program's own
name) and the README's line for the program, on standard output with status 0; a wrong count
keeps its stream and status; --help among other arguments is an ordinary argument; --version
gives the project's version; each manual page names the program with the README's line and
renders without warnings.

    conventions_test.py BUILDDIR SOURCEDIR VERSION
"""
import os
import re
import shutil
import subprocess
import sys
import unittest

BUILD, SOURCE, VERSION = sys.argv[1:4] if __name__ == "__main__" else (None, None, None)
del sys.argv[1:4]

# program, command, a wrong argument count, the stream and status of its usage text, and an
# argument list with --help that is an ordinary run (refused for its values, not answered).
PROGRAMS = [
    ("gridcasc", ["gridcasc/gridcasc"], [], "stdout", 255, ["--help", "w.txt", "1", "1"]),
    ("gridjet", ["gridjet/gridjet"], ["a"], "stdout", 255, ["--help", "w.txt", "1", "1"]),
    ("linecasc", ["linecasc/linecasc"], ["a", "b"], "stderr", 255, ["--help", "s", "w", "out.dat", "5"]),
    ("phiatint", ["phiatint/phiatint"], [], "stderr", 255, ["--help", "1"]),
    ("cascadeplot", ["/usr/bin/python3", "cascadeplot"], ["a"], "stderr", 2, ["--help", "pictures"]),
    ("smoothmap", ["/usr/bin/python3", "smoothmap"], [], "stderr", 2, ["--help", "family.py"]),
]


# What --help explains: the synopsis' optional part in brackets and the arguments each with a
# line of its own; the usage a wrong count prints, byte for byte as it always was.
SYNOPSES = {
    "gridcasc": ("gridcasc scalingmask waveletmask multiplicity iteration [ratio [PhiatInt]]",
                 "scalingmask waveletmask multiplicity iteration ratio PhiatInt", "data/"),
    "gridjet": ("gridjet scalingmask waveletmask multiplicity iteration [ratio [PhiatInt]]",
                "scalingmask waveletmask multiplicity iteration ratio PhiatInt", "data/"),
    "linecasc": ("linecasc multi scalmask wavmask datafile iteration [dilation [PhiatInt]]",
                 "multi scalmask wavmask datafile iteration dilation PhiatInt", "examples/1d"),
    "phiatint": ("phiatint [--matrix a b c d] scalingmask multiplicity [output]",
                 "--matrix scalingmask multiplicity output --1d scalmask multi dilation", "examples/2d"),
    "cascadeplot": ("cascadeplot RUNDIR|DATAFILE OUTDIR [NAME]",
                    "RUNDIR DATAFILE OUTDIR NAME SCALING --r --n --dilation --2d --ratio --out --name", "data/"),
}
USAGES = {
    "gridcasc": "Usage: gridcasc scalingmask waveletmask multiplicity iteration ratio PhiatInt\n",
    "gridjet": "Usage: gridcasc scalingmask waveletmask multiplicity iteration ratio PhiatInt\n",
    "linecasc": "Usage: linecasc multi scalmask wavmask datafile iteration <dialtion>\n",
}


def run(command, args, cwd):
    exe = [c if c.startswith("/") else os.path.join(BUILD, c) for c in command]
    return subprocess.run(exe + args, cwd=cwd, capture_output=True, text=True)


def readme_lines():
    """The README's table of the programs: name -> its line, without the backquotes."""
    with open(os.path.join(SOURCE, "README.md")) as f:
        rows = re.findall(r"^\| `([a-z]+)` \| (.*) \|$", f.read(), re.M)
    return {name: text.replace("`", "") for name, text in rows}


class Conventions(unittest.TestCase):
    def setUp(self):
        self.cwd = os.path.join(BUILD, "tests", "conventions")
        os.makedirs(self.cwd, exist_ok=True)
        self.readme = readme_lines()

    def test_help_version_and_a_wrong_count(self):
        for name, command, wrong, stream, status, ordinary in PROGRAMS:
            with self.subTest(program=name):
                bad = run(command, wrong, self.cwd)
                usage = getattr(bad, stream)
                self.assertEqual((bad.returncode, getattr(bad, "stderr" if stream == "stdout" else "stdout")),
                                 (status, ""))
                self.assertTrue(usage.startswith("Usage: " if status == 255 else "usage: "), usage)
                helped = run(command, ["--help"], self.cwd)
                self.assertEqual((helped.returncode, helped.stderr), (0, ""))
                # gridjet's usage for a wrong count names gridcasc, as it always has.
                self.assertTrue(helped.stdout.startswith(usage.replace("gridcasc", name)), helped.stdout)
                self.assertIn("\n%s: %s\n" % (name, self.readme[name]), helped.stdout)
                self.assertIn("man %s" % name, helped.stdout)
                version = run(command, ["--version"], self.cwd)
                self.assertEqual((version.returncode, version.stdout, version.stderr),
                                 (0, "%s (multiwavelet) %s\n" % (name, VERSION), ""))
                other = run(command, ordinary, self.cwd)
                self.assertNotEqual(other.returncode, 0)
                self.assertNotIn("(multiwavelet)", other.stdout)
                self.assertNotIn("man %s" % name, other.stdout)

    def test_the_source_tree_plot_knows_the_version(self):
        got = run(["/usr/bin/python3", os.path.join(SOURCE, "examples", "plot")], ["--version"], self.cwd)
        self.assertEqual((got.returncode, got.stdout), (0, "plot (multiwavelet) %s\n" % VERSION))

    def test_help_explains_every_argument(self):
        for name, command, wrong, stream, status, ordinary in PROGRAMS:
            if name not in SYNOPSES:
                continue
            with self.subTest(program=name):
                synopsis, arguments, named = SYNOPSES[name]
                helped = run(command, ["--help"], self.cwd).stdout
                self.assertIn("Synopsis: %s\n" % synopsis, helped)
                for argument in arguments.split():
                    self.assertRegex(helped, r"(?m)^  (\S+, )?%s\b" % re.escape(argument))
                self.assertIn(named, helped)
                if name in USAGES:
                    self.assertEqual(getattr(run(command, wrong, self.cwd), stream), USAGES[name])

    def test_manual_pages(self):
        man = shutil.which("man")
        for name, *_ in PROGRAMS:
            with self.subTest(program=name):
                page = os.path.join(BUILD, "man", name + ".1")
                with open(page) as f:
                    text = f.read()
                self.assertIn('.TH %s 1 "" "multiwavelet %s"' % (name.upper(), VERSION), text)
                found = re.search(r"^\.SH NAME\n(.*)$", text, re.M)
                self.assertEqual(found.group(1).replace("\\-", "-"), "%s - %s" % (name, self.readme[name]))
                if man is None:
                    continue
                shown = subprocess.run([man, "--warnings", "-l", page], capture_output=True, text=True,
                                       env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
                self.assertEqual((shown.returncode, shown.stderr), (0, ""))
                self.assertIn("SYNOPSIS", shown.stdout)


if __name__ == "__main__":
    if shutil.which("man") is None:
        print("man is not installed: the pages are checked without rendering them")
    unittest.main(verbosity=2)
