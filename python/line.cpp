// The one-dimensional calls: a mask file as arrays, and the run of linecasc with its samples
// filled into arrays block by block, by the routine that feeds the data file.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "linecasc/linecasc.h"
#include "memory/storage.h"
#include "python/pyrun.h"
#include "threads/threadteam.h"
#include "linecasc/run1d.h"
#include "linecasc/stream.h"

using namespace linecasc;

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
  // A block that throws (no memory for its work) ends the call once the team is done.
  textio::parallelfor(std::size_t(blocks), 1, [&](std::size_t k, int worker) {
    BlockWork& work = s.work[std::size_t(worker)];
    const int i0 = int(std::int64_t(k) * s.block);
    const int i1 = int(std::min<std::int64_t>(top, (std::int64_t(k) + 1) * s.block - 1));
    if (run.exact.on) exactsamples(run, work, i0, i1);
    else blocksamples(run, work, i0, i1);
    for (std::int64_t i = i0; i <= i1; ++i) {
      x[i + 1] = lineabscissa(run, i, x0, Gout);
      const double* sample = work.w.get() + std::size_t(i - i0) * r;
      for (std::size_t j = 0; j < r; ++j) psi[j * width + std::size_t(i) + 1] = sample[j];
    }
  }, int(s.work.size()));
}

py::object cascade1d(const std::string& scal, const std::string& wav, int r, int n, int d, const std::string& phi) {
  // x and psi: every sample line with the support's ends, filled without the interpreter.
  std::vector<double> x, psi;
  py::ssize_t width = 0;
  auto compute = [&] {
    // The data file's name is never used: the samples go into the arrays.
    std::vector<std::string> args{"linecasc", word(r), scal, wav, "-", word(n), word(d)};
    if (!phi.empty()) args.push_back(phi);
    Words w(args);
    // Counted in the run's memory plan.
    auto bytes = [r](const LineRun& run) { return (double(lastline(run)) + 3) * (r + 1) * sizeof(double); };
    SampleSink arrays;
    arrays.heldbytes = bytes;
    arrays.consume = [&](LineRun& run) {
      width = py::ssize_t(lastline(run)) + 3;
      // Booked while the run fills them; then they are Python's.
      const textio::Booking booked(bytes(run));
      x.assign(std::size_t(width), 0.0);
      psi.assign(std::size_t(r) * std::size_t(width), 0.0);
      const double x0 = supportend(run.a.low, run.b.low, run.D);
      fillsamples(run, x0, run.G * run.D, x.data(), psi.data(), std::size_t(width));
      x[0] = x0;
      x[std::size_t(width) - 1] = supportend(run.a.high, run.b.high, run.D);
    };
    LineRun run;
    run1d(run, w.argc(), w.argv.data(), arrays);
  };
  auto make = [&]() -> py::object {
    py::array_t<double> xa = handover(std::move(x), {width});
    py::array_t<double> pa = handover(std::move(psi), {py::ssize_t(r), width});
    return py::make_tuple(xa, pa);
  };
  return captured(compute, make);
}

}  // namespace

void bindline(py::module_& m) {
  m.def("read_mask1d", &readmask1d, py::arg("path"), py::arg("r"));
  m.def("cascade1d", &cascade1d, py::arg("scaling"), py::arg("wavelet"), py::arg("r"), py::arg("n"),
        py::arg("dilation"), py::arg("start"));
}
