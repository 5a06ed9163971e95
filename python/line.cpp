// The one-dimensional calls: a mask file as arrays, and the run of linecasc with its samples
// filled into arrays block by block, by the routine that feeds the data file.
#include <algorithm>
#include <climits>
#include <optional>
#include <tuple>
#include <utility>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "linecasc/linecasc.h"
#include "memory/storage.h"
#include "python/pyrun.h"

#include <pybind11/stl.h>
#include "threads/threadteam.h"
#include "linecasc/run1d.h"
#include "linecasc/stream.h"

using namespace linecasc;

namespace {

py::object readmask1d(const std::string& path, int r) {
  if (r < 1)
    throw textio::RunError(-1, textio::Kind::argument,
                           "Bad multiplicity \"" + std::to_string(r) + "\": it must be an integer of at least 1.");
  int low = 0, high = 0;
  std::vector<double> coeffs;  // (high - low + 1, r, r), out of the sequence before the call's context ends
  auto compute = [&](textio::RunContext&) {
    const Mask a = readmaskfile(path.c_str(), r, "Can not open files for reading the mask!", nullptr, nullptr);
    low = a.low;
    high = a.high;
    for (int p = 0; p <= a.length; ++p) coeffs.insert(coeffs.end(), a.coef.at(p), a.coef.at(p) + r * r);
  };
  auto make = [&]() -> py::object {
    return py::make_tuple(py::make_tuple(low, high),
                          handover(std::move(coeffs), {py::ssize_t(high) - low + 1, r, r}));
  };
  return captured(compute, make);
}

// A range of the package's arguments: two integers, held to 32 bits as the files' readers hold
// them.
std::pair<int, int> rangearg(const py::handle& o, const char* what) {
  const std::vector<long long> v = o.cast<std::vector<long long>>();
  for (long long x : v)
    if (v.size() != 2 || x < INT32_MIN || x > INT32_MAX)
      throw textio::RunError(-1, textio::Kind::input, std::string("Bad ") + what + ": its range must be two 32-bit integers.");
  return {int(v[0]), int(v[1])};
}

// phi at the integers: none, a file's name, or (range, values (r, hi - lo + 1)).
std::optional<IntegerValues> startarg(const py::object& o, int r, std::optional<std::string>& path) {
  if (o.is_none()) return std::nullopt;
  if (ispath(o)) {
    path = o.cast<std::string>();
    return std::nullopt;
  }
  const py::tuple t = o.cast<py::tuple>();
  IntegerValues v;
  std::tie(v.lo, v.hi) = rangearg(t[0], "start values");
  v.r = r;
  const std::vector<double> byrow = doublesof(t[1]);
  // The package's rows are the components; the run's points hold their r values together.
  const std::size_t points = r > 0 ? byrow.size() / std::size_t(r) : 0;
  v.v.resize(byrow.size());
  for (std::size_t c = 0; c < std::size_t(std::max(r, 0)); ++c)
    for (std::size_t i = 0; i < points; ++i) v.v[i * std::size_t(r) + c] = byrow[c * points + i];
  return v;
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

py::object cascade1d(const py::object& scaling, const py::object& wavelet, int r, int n, int d, const py::object& start) {
  LineOptions options;
  options.r = textio::numberarg(r);
  options.n = textio::numberarg(n);
  options.d = textio::numberarg(d);
  options.dilationgiven = true;
  LineMasks masks;
  masks.scaling = mask1darg(scaling, options.scalpath);
  masks.wavelet = mask1darg(wavelet, options.wavpath);
  masks.start = startarg(start, r, options.phipath);
  // x and psi: every sample line with the support's ends, filled without the interpreter.
  std::vector<double> x, psi;
  py::ssize_t width = 0;
  auto compute = [&](textio::RunContext& context) {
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
    run1d(options, masks, arrays, context);
  };
  auto make = [&]() -> py::object {
    py::array_t<double> xa = handover(std::move(x), {width});
    py::array_t<double> pa = handover(std::move(psi), {py::ssize_t(r), width});
    return py::make_tuple(xa, pa);
  };
  return captured(compute, make);
}

}  // namespace

std::optional<linecasc::MaskValues> mask1darg(const py::object& o, std::string& path) {
  if (ispath(o)) {
    path = o.cast<std::string>();
    return std::nullopt;
  }
  const py::tuple t = o.cast<py::tuple>();
  const auto [low, high] = rangearg(t[0], "mask");
  return MaskValues{low, high, doublesof(t[1])};
}

void bindline(py::module_& m) {
  m.def("read_mask1d", &readmask1d, py::arg("path"), py::arg("r"));
  m.def("cascade1d", &cascade1d, py::arg("scaling"), py::arg("wavelet"), py::arg("r"), py::arg("n"),
        py::arg("dilation"), py::arg("start"));
}
