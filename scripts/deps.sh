#!/usr/bin/env bash
# Installs what the build, the tests and the pictures need, when something is missing.
# Debian packages only; apt-get runs as root or through sudo.
set -euo pipefail
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v clang++ >/dev/null || need+=(clang)
# OpenMP for the clang build of the fuzz targets (g++ brings its own libgomp).
[ -f /usr/lib/llvm-14/lib/libomp.so ] || need+=(libomp-14-dev)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -d /usr/include/eigen3 ] || need+=(libeigen3-dev)
command -v valgrind >/dev/null || need+=(valgrind)
/usr/bin/python3 -c 'import matplotlib, numpy' 2>/dev/null || need+=(python3-matplotlib python3-numpy)
# The Python module and its tests.
[ -f /usr/include/pybind11/pybind11.h ] || need+=(pybind11-dev)
[ -n "$(ls /usr/include/python3*/Python.h 2>/dev/null)" ] || need+=(python3-dev)
/usr/bin/python3 -c 'import pytest' 2>/dev/null || need+=(python3-pytest)
# survey() on a dask cluster, and its test.
/usr/bin/python3 -c 'import distributed' 2>/dev/null || need+=(python3-distributed)
[ ${#need[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${need[@]}"
