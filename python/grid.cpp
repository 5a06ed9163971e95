// The two-dimensional calls: a mask file as arrays, and the run of gridcasc or gridjet with
// level n filled into arrays, row by row from the same routine that feeds the data files.
#include <algorithm>
#include <omp.h>
#include <string>
#include <vector>

#include "datafiles.h"
#include "grid2d.h"
#include "membudget.h"
#include "pyrun.h"
#include "wavelet.h"

namespace {

py::object readmask2d(const std::string& path, int r) {
  return captured([&]() -> py::object {
    checkmultiplicity(r);
    Support s;
    GridStack P;
    {
      py::gil_scoped_release nogil;
      P = readmask(path.c_str(), r, s);
    }
    const py::ssize_t n1 = py::ssize_t(s.xhi) - s.xlo + 1, n2 = py::ssize_t(s.yhi) - s.ylo + 1;
    py::array_t<double> c = zeros({n1, n2, r, r});
    double* out = c.mutable_data();
    for (int k1 = s.xlo; k1 <= s.xhi; ++k1)
      for (int k2 = s.ylo; k2 <= s.yhi; ++k2)
        for (int e = 0; e < r * r; ++e) *out++ = P[std::size_t(e)].at(k1, k2);
    return py::make_tuple(py::make_tuple(s.xlo, s.xhi, s.ylo, s.yhi), c);
  });
}

// The run up to level n-1, as the programs' run sequences take it.
void runtolastlevel(RunValues& run, Words& w, bool jet) {
  readarguments(run, w.argc(), w.argv.data());
  readscalingmask(run);
  readwaveletmask(run);
  setuplevels(run, !jet);
  readstartvalues(run);
  checkcells(run);
  if (jet || !run.phiatintpath) setunitvalue(run);
  runcascade(run);
  waveletstep(run);
}

void needmemory(double bytes) {
  if (!textio::fitsinmemory(bytes)) throw textio::memoryfailure();
}

// Sampled rows handled together: row y + 1 of one is row y of the next at ratio 1.
constexpr std::size_t blockrows = 8;

// psi (r, ny, nx) at the sampled cells and the difference quotients D of gridcasc's files.
void fillvalues(const RunValues& run, const SampledAxes& axes, double* psi, double* dq) {
  const std::vector<int>& xs = axes.xs;
  const std::vector<int>& ys = axes.ys;
  const Columns cols = columnsof(xs);
  const WaveletRows w = waveletrows(run, cols.cols);
  const std::size_t r = std::size_t(run.r), nx = xs.size(), ny = ys.size(), nc = cols.cols.size();
  const double pp = axes.p;
  std::vector<std::vector<double>> buffers(std::size_t(omp_get_max_threads()),
                                           std::vector<double>(2 * blockrows * r * nc));
  const std::size_t blocks = (ny + blockrows - 1) / blockrows;
#pragma omp parallel for schedule(dynamic, 1)
  for (std::size_t b = 0; b < blocks; ++b) {
    std::vector<double>& v = buffers[std::size_t(omp_get_thread_num())];
    const std::size_t j0 = b * blockrows, j1 = std::min(ny, j0 + blockrows);
    int rows[2 * blockrows];
    std::size_t atrow[blockrows], nextrow[blockrows], count = 0;
    for (std::size_t j = j0; j < j1; ++j) {
      if (count == 0 || rows[count - 1] != ys[j]) rows[count++] = ys[j];
      atrow[j - j0] = count - 1;
      rows[count++] = ys[j] + 1;
      nextrow[j - j0] = count - 1;
    }
    auto rowof = [&](std::size_t k, std::size_t c) { return v.data() + (k * r + c) * nc; };
    for (std::size_t k = 0; k < count; ++k) {
      double* out[maxmultiplicity];
      for (std::size_t c = 0; c < r; ++c) out[c] = rowof(k, c);
      waveletrow(w, rows[k], out);
    }
    for (std::size_t j = j0; j < j1; ++j)
      for (std::size_t c = 0; c < r; ++c) {
        const double* a = rowof(atrow[j - j0], c);
        const double* n = rowof(nextrow[j - j0], c);
        double* p = psi + (c * ny + j) * nx;
        double* d = dq + (c * ny + j) * nx;
        for (std::size_t i = 0; i < nx; ++i) {
          const std::size_t x = cols.at[i], x1 = cols.next[i];
          p[i] = a[x];
          d[i] = (((n[x1] + a[x]) - a[x1]) - n[x]) * pp * pp;
        }
      }
  }
}

// gridjet's framed matrices: psi (r, ny + 2, nx + 2) with a border of zeros.
void fillframed(const RunValues& run, const std::vector<int>& xs, const std::vector<int>& ys, double* psi) {
  const WaveletRows w = waveletrows(run, xs);
  const std::size_t r = std::size_t(run.r), fx = xs.size() + 2, fy = ys.size() + 2;
#pragma omp parallel for schedule(dynamic, 4)
  for (std::size_t j = 0; j < ys.size(); ++j) {
    double* out[maxmultiplicity];
    for (std::size_t c = 0; c < r; ++c) out[c] = psi + (c * fy + j + 1) * fx + 1;
    waveletrow(w, ys[j], out);
  }
}

// Coordinates index / 2^n, between the given ends when framed.
py::array_t<double> coordinates(const std::vector<int>& indices, int p, const double* first, const double* last) {
  const py::ssize_t ends = first ? 2 : 0;
  py::array_t<double> a = zeros({py::ssize_t(indices.size()) + ends});
  double* out = a.mutable_data();
  if (first) *out++ = *first;
  for (int x : indices) *out++ = double(x) / p;
  if (last) *out = *last;
  return a;
}

py::object cascade2d(const std::string& scal, const std::string& wav, int r, int n, int ratio,
                     const std::string& start, bool jet) {
  return captured([&]() -> py::object {
    std::vector<std::string> words = {jet ? "gridjet" : "gridcasc", scal, wav, word(r), word(n), word(ratio)};
    if (!start.empty()) words.push_back(start);
    Words w(std::move(words));
    RunValues run;
    SampledAxes axes;
    {
      py::gil_scoped_release nogil;
      runtolastlevel(run, w, jet);
      axes = startoutput(run);
    }
    const std::vector<int>& xs = axes.xs;
    const std::vector<int>& ys = axes.ys;
    const py::ssize_t nx = py::ssize_t(xs.size()), ny = py::ssize_t(ys.size());
    if (jet) {
      needmemory(double(r) * double(nx + 2) * double(ny + 2) * sizeof(double));
      py::array_t<double> psi = zeros({py::ssize_t(r), ny + 2, nx + 2});
      double* out = psi.mutable_data();
      {
        py::gil_scoped_release nogil;
        fillframed(run, xs, ys, out);
      }
      return py::make_tuple(coordinates(xs, axes.p, &run.psixlo, &run.psixhi),
                            coordinates(ys, axes.p, &run.psiylo, &run.psiyhi), psi, py::none());
    }
    needmemory(2.0 * r * double(nx) * double(ny) * sizeof(double));
    py::array_t<double> psi = zeros({py::ssize_t(r), ny, nx});
    py::array_t<double> dq = zeros({py::ssize_t(r), ny, nx});
    double* p = psi.mutable_data();
    double* d = dq.mutable_data();
    {
      py::gil_scoped_release nogil;
      fillvalues(run, axes, p, d);
    }
    return py::make_tuple(coordinates(xs, axes.p, nullptr, nullptr), coordinates(ys, axes.p, nullptr, nullptr), psi,
                          dq);
  });
}

}  // namespace

void bindgrid(py::module_& m) {
  m.def("read_mask2d", &readmask2d, py::arg("path"), py::arg("r"));
  m.def("cascade2d", &cascade2d, py::arg("scaling"), py::arg("wavelet"), py::arg("r"), py::arg("n"),
        py::arg("ratio"), py::arg("start"), py::arg("jet"));
}
