// The one-dimensional calls: a mask file as arrays, and the run of linecasc with its samples
// filled into arrays block by block, by the routine that feeds the data file.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <omp.h>
#include <string>
#include <vector>

#include "linecasc.h"
#include "membudget.h"
#include "pyrun.h"
#include "stream.h"

namespace {

py::object readmask1d(const std::string& path, int r) {
  return captured([&]() -> py::object {
    if (r < 1)
      throw textio::RunError(-1, textio::Kind::argument,
                             "Bad multiplicity \"" + word(r) + "\": it must be an integer of at least 1.");
    Mask a;
    {
      py::gil_scoped_release nogil;
      a = readmaskfile(path.c_str(), r, "Can not open files for reading the mask!", nullptr, nullptr);
    }
    py::array_t<double> c = zeros({py::ssize_t(a.length) + 1, r, r});
    double* out = c.mutable_data();
    for (int p = 0; p <= a.length; ++p) out = std::copy(a.coef.at(p), a.coef.at(p) + r * r, out);
    return py::make_tuple(py::make_tuple(a.low, a.high), c);
  });
}

// Samples 0..top at columns 1..top+1 of x and of each component's row of psi: the default
// samples, or with a PhiatInt file psi's own values.
void fillsamples(LineRun& run, double x0, int Gout, double* x, double* psi, std::size_t width) {
  SampleStream& s = run.stream;
  const int top = lastline(run);
  const std::int64_t blocks = (std::int64_t(top) + s.block) / s.block;
  const std::size_t r = std::size_t(run.r);
  std::exception_ptr failure;  // no exception may leave the team: the first is rethrown after it
#pragma omp parallel for num_threads(int(s.work.size())) schedule(dynamic, 1)
  for (std::int64_t k = 0; k < blocks; ++k) {
    BlockWork& work = s.work[std::size_t(omp_get_thread_num())];
    const int i0 = int(k * s.block);
    const int i1 = int(std::min<std::int64_t>(top, (k + 1) * s.block - 1));
    try {
      if (run.exact.on) exactsamples(run, work, i0, i1);
      else blocksamples(run, work, i0, i1);
    } catch (...) {
#pragma omp critical
      if (!failure) failure = std::current_exception();
      continue;
    }
    for (std::int64_t i = i0; i <= i1; ++i) {
      x[i + 1] = lineabscissa(run, i, x0, Gout);
      const double* sample = work.w.get() + std::size_t(i - i0) * r;
      for (std::size_t j = 0; j < r; ++j) psi[j * width + std::size_t(i) + 1] = sample[j];
    }
  }
  if (failure) std::rethrow_exception(failure);
}

py::object cascade1d(const std::string& scal, const std::string& wav, int r, int n, int d, const std::string& phi) {
  return captured([&]() -> py::object {
    // The data file's name is never used: the samples go into the arrays.
    std::vector<std::string> args{"linecasc", word(r), scal, wav, "-", word(n), word(d)};
    if (!phi.empty()) args.push_back(phi);
    Words w(args);
    LineRun run;
    {
      py::gil_scoped_release nogil;
      readarguments(run, w.argc(), w.argv.data());
      readscalingmask(run);
      readwaveletmask(run);
      buildleveltable(run);
      readintvalues(run);
      runcascade(run);
    }
    const int top = lastline(run);
    const int Gout = run.G * run.D;
    const double x0 = supportend(run.a.low, run.b.low, run.D);
    const double x1 = supportend(run.a.high, run.b.high, run.D);
    const py::ssize_t width = py::ssize_t(top) + 3;
    if (!textio::fitsinmemory(double(width) * (r + 1) * sizeof(double))) throw textio::memoryfailure();
    py::array_t<double> x = zeros({width});
    py::array_t<double> psi = zeros({py::ssize_t(r), width});
    double* xo = x.mutable_data();
    double* po = psi.mutable_data();
    {
      py::gil_scoped_release nogil;
      fillsamples(run, x0, Gout, xo, po, std::size_t(width));
    }
    xo[0] = x0;
    xo[width - 1] = x1;
    return py::make_tuple(x, psi);
  });
}

}  // namespace

void bindline(py::module_& m) {
  m.def("read_mask1d", &readmask1d, py::arg("path"), py::arg("r"));
  m.def("cascade1d", &cascade1d, py::arg("scaling"), py::arg("wavelet"), py::arg("r"), py::arg("n"),
        py::arg("dilation"), py::arg("start"));
}
