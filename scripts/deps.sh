#!/usr/bin/env bash
# Installs what is missing, Debian packages only; apt-get runs as root or through sudo.
#   scripts/deps.sh example   what ./example.sh needs: the compiler, CMake, Eigen, numpy and
#                             matplotlib for the pictures, pybind11 and the Python headers
#                             for the module that draws phi and psi from the masks
#   scripts/deps.sh           all of that and what the tests, the benchmarks and the fuzzers
#                             need: GoogleTest, Google Benchmark, Boost, pytest, dask's
#                             distributed, clang with its fuzzer runtime, valgrind, lintian, dpkg-dev
set -euo pipefail
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
[ -d /usr/include/eigen3 ] || need+=(libeigen3-dev)
/usr/bin/python3 -c 'import matplotlib, numpy' 2>/dev/null || need+=(python3-matplotlib python3-numpy)
[ -f /usr/include/pybind11/pybind11.h ] || need+=(pybind11-dev)
[ -n "$(ls /usr/include/python3*/Python.h 2>/dev/null)" ] || need+=(python3-dev)
if [ "${1:-}" != example ]; then
  command -v clang++ >/dev/null || need+=(clang)
  # clang's runtime libraries: libFuzzer and the sanitizers' for the fuzz targets.
  [ -f /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a ] || need+=(libclang-rt-14-dev)
  [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  [ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
  [ -d /usr/include/boost/multiprecision ] || need+=(libboost-dev)
  command -v valgrind >/dev/null || need+=(valgrind)
  /usr/bin/python3 -c 'import pytest' 2>/dev/null || need+=(python3-pytest)
  # survey() on a dask cluster, and its test.
  /usr/bin/python3 -c 'import distributed' 2>/dev/null || need+=(python3-distributed)
  # pip install --no-build-isolation in a venv, and the package's checks.
  /usr/bin/python3 -c 'import setuptools, wheel, venv, ensurepip' 2>/dev/null || need+=(python3-setuptools python3-wheel python3-venv)
  command -v dpkg-deb >/dev/null || need+=(dpkg-dev)
  command -v lintian >/dev/null || need+=(lintian)
fi
[ ${#need[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${need[@]}"
