"""The programs and the bundled examples the tests compare the module with (ctest passes their
places in the environment)."""

import os
import subprocess

import pytest

EXAMPLES = os.environ.get("MW_EXAMPLES", os.path.join(os.path.dirname(__file__), "..", "..", "examples"))


def program(name):
    path = os.environ.get("MW_" + name.upper())
    if not path:
        pytest.skip("MW_%s is not set: run the tests through ctest" % name.upper())
    return path


def example(*parts):
    return os.path.join(EXAMPLES, *parts)


class Run:
    """A program run in its own directory: status, console and the files under data/."""

    def __init__(self, status, stdout, stderr, cwd):
        self.status, self.stdout, self.stderr, self.cwd = status, stdout, stderr, cwd

    def text(self, name):
        with open(os.path.join(self.cwd, name)) as f:
            return f.read()

    def message(self):
        """The line a failed run ends with: on standard error, or on standard output."""
        lines = (self.stderr or self.stdout).strip("\n").split("\n")
        return lines[-1]


def run(tmp_path, name, *args):
    os.makedirs(tmp_path / "data", exist_ok=True)
    p = subprocess.run([program(name)] + [str(a) for a in args], cwd=tmp_path, capture_output=True, text=True)
    return Run(p.returncode, p.stdout, p.stderr, str(tmp_path))
