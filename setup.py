"""The build of pip install .: CMake configures the project without its tests, builds the
extension multiwavelet._core with the programs' libraries for the running interpreter, and the
package it assembles in its build tree (the extension, the Python files, the version and
cascadeplot written in) goes into the wheel as it is."""

import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


def project_version():
    with open(os.path.join(HERE, "CMakeLists.txt")) as f:
        return re.search(r"project\([^)]*VERSION\s+([0-9.]+)", f.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        cmake = shutil.which("cmake")
        if cmake is None:
            sys.exit("multiwavelet: cmake is needed to build the module (Debian's cmake)")
        tree = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        args = [cmake, "-S", HERE, "-B", tree, "-DCMAKE_BUILD_TYPE=Release", "-DMW_BUILD_TESTS=OFF",
                "-DPython3_EXECUTABLE=" + sys.executable]
        try:  # pybind11 from pip, where it is there; Debian's pybind11-dev is found by CMake itself
            import pybind11
            args.append("-Dpybind11_DIR=" + pybind11.get_cmake_dir())
        except ImportError:
            pass
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(min(4, os.cpu_count() or 1)))
        subprocess.run([cmake, "--build", tree, "--target", "_core", "-j", jobs], check=True)
        built = os.path.join(tree, "python", "multiwavelet")
        if not os.path.isdir(built) or not any(n.startswith("_core") for n in os.listdir(built)):
            sys.exit("multiwavelet: CMake did not build the module (it needs pybind11 and numpy for %s)"
                     % sys.executable)
        target = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        os.makedirs(target, exist_ok=True)
        for name in os.listdir(built):
            if name.endswith(".py") or name.startswith("_core"):
                shutil.copy2(os.path.join(built, name), os.path.join(target, name))


setup(
    version=project_version(),
    packages=[],
    ext_modules=[Extension("multiwavelet._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # setuptools' own build tree beside CMake's build/, not in it.
    options={"build": {"build_base": "build-pip"}},
)
