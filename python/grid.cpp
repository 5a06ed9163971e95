// The two-dimensional calls: a mask file as arrays, and the run of gridcasc or gridjet with
// level n filled into arrays, row by row from the same routine that feeds the data files.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "grid2d/datafiles.h"
#include "grid2d/grid2d.h"
#include "python/pyrun.h"

#include <pybind11/stl.h>
#include "threads/threadteam.h"
#include "grid2d/run2d.h"
#include "grid2d/runmemory.h"
#include "memory/storage.h"
#include "grid2d/wavelet.h"

using namespace grid2d;

namespace {

py::object readmask2d(const std::string& path, int r) {
  checkmultiplicity(r);
  Support s;
  std::vector<double> coeffs;  // (n1, n2, r, r), out of the stack before the call's context ends
  auto compute = [&](textio::RunContext&) {
    const GridStack P = readmask(path.c_str(), r, s);
    for (int k1 = s.xlo; k1 <= s.xhi; ++k1)
      for (int k2 = s.ylo; k2 <= s.yhi; ++k2)
        for (int e = 0; e < r * r; ++e) coeffs.push_back(P[std::size_t(e)].at(k1, k2));
  };
  auto make = [&]() -> py::object {
    const py::ssize_t n1 = py::ssize_t(s.xhi) - s.xlo + 1, n2 = py::ssize_t(s.yhi) - s.ylo + 1;
    return py::make_tuple(py::make_tuple(s.xlo, s.xhi, s.ylo, s.yhi), handover(std::move(coeffs), {n1, n2, r, r}));
  };
  return captured(compute, make);
}

// A box of the package's arguments: four integers, held to 32 bits as the files' readers hold
// them.
Box boxarg(const py::handle& o, const char* what) {
  const std::vector<long long> v = o.cast<std::vector<long long>>();
  for (long long x : v)
    if (v.size() != 4 || x < INT32_MIN || x > INT32_MAX)
      throw textio::RunError(-1, textio::Kind::input, std::string("Bad ") + what + ": its box must be four 32-bit integers.");
  return {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

// The start values: none, a file's name, or (box, values (r, ny, nx)).
std::optional<StartValues2D> startarg(const py::object& o, std::optional<std::string>& path) {
  if (o.is_none()) return std::nullopt;
  if (ispath(o)) {
    path = o.cast<std::string>();
    return std::nullopt;
  }
  const py::tuple t = o.cast<py::tuple>();
  return StartValues2D{boxarg(t[0], "start values"), doublesof(t[1])};
}

// Sampled rows handled together: row y + 1 of one is row y of the next at ratio 1.
constexpr std::size_t blockrows = 8;

// The bytes of the arrays of nx x ny samples: x, y, psi and (gridcasc) the difference quotients,
// or (gridjet) psi framed by a border of zeros.
double arraybytes(int r, double nx, double ny, bool jet) {
  const double frame = jet ? 2 : 0;
  return ((jet ? 1.0 : 2.0) * r * (nx + frame) * (ny + frame) + (nx + frame) + (ny + frame)) * sizeof(double);
}

// The arrays and, for gridcasc, each thread's rows of a block (fillvalues) in the run's plan.
SinkStorage arraystorage(bool jet) {
  return [jet](const RunValues& run, const SampleCounts& counts, textio::MemoryPlan& plan) {
    plan.beside += arraybytes(run.r, counts.nx, counts.ny, jet);
    plan.beside += indexbytes(counts.nx, counts.ny, jet ? counts.nx : withneighbours(counts.nx, run.ratio));
    if (jet) return;
    plan.perthread += 2.0 * blockrows * run.r * withneighbours(counts.nx, run.ratio) * sizeof(double);
    plan.blocks = std::int64_t(std::min(std::ceil(counts.ny / blockrows), 1e18));
  };
}

// psi (r, ny, nx) at the sampled cells and the difference quotients D of gridcasc's files.
void fillvalues(const RunValues& run, const SampledAxes& axes, double* psi, double* dq) {
  const std::vector<int>& xs = axes.xs;
  const std::vector<int>& ys = axes.ys;
  const Columns cols = columnsof(xs);
  const WaveletRows w = waveletrows(run, cols.cols);
  const std::vector<RowBlock> blocks = rowblocks(ys, blockrows, true);
  const std::size_t r = std::size_t(run.r), nx = xs.size(), ny = ys.size(), nc = cols.cols.size();
  const double pp = axes.p;
  const std::size_t each = 2 * blockrows * r * nc;  // a thread's rows of a block
  const int threads = run.memory.threads;
  const textio::Booking indices(indexbytes(double(nx), double(ny), double(nc)));
  const textio::Booking booked(double(threads) * double(each) * sizeof(double));
  std::vector<std::vector<double>> buffers(static_cast<std::size_t>(threads), std::vector<double>(each));
  textio::parallelfor(blocks.size(), 1, [&](std::size_t k, int worker) {
    const RowBlock& b = blocks[k];
    std::vector<double>& v = buffers[std::size_t(worker)];
    auto rowof = [&](std::size_t j, std::size_t c) { return v.data() + (j * r + c) * nc; };
    for (std::size_t j = 0; j < b.rows.size(); ++j) {
      double* out[maxmultiplicity];
      for (std::size_t c = 0; c < r; ++c) out[c] = rowof(j, c);
      waveletrow(w, b.rows[j], out);
    }
    for (std::size_t j = b.b0; j < b.b1; ++j)
      for (std::size_t c = 0; c < r; ++c) {
        const double* a = rowof(b.at[j - b.b0], c);
        const double* n = rowof(b.atnext[j - b.b0], c);
        double* p = psi + (c * ny + j) * nx;
        double* d = dq + (c * ny + j) * nx;
        for (std::size_t i = 0; i < nx; ++i) {
          p[i] = a[cols.at[i]];
          d[i] = mixeddifference(a, n, cols.at[i], cols.next[i], pp);
        }
      }
  }, threads);
}

// gridjet's framed matrices: psi (r, ny + 2, nx + 2) with a border of zeros.
void fillframed(const RunValues& run, const std::vector<int>& xs, const std::vector<int>& ys, double* psi) {
  const textio::Booking indices(indexbytes(double(xs.size()), double(ys.size()), double(xs.size())));
  const WaveletRows w = waveletrows(run, xs);
  const std::size_t r = std::size_t(run.r), fx = xs.size() + 2, fy = ys.size() + 2;
  textio::parallelfor(ys.size(), 4, [&](std::size_t j, int) {
    double* out[maxmultiplicity];
    for (std::size_t c = 0; c < r; ++c) out[c] = psi + (c * fy + j + 1) * fx + 1;
    waveletrow(w, ys[j], out);
  });
}

// Coordinates index / 2^n, between the given ends when framed.
std::vector<double> coordinates(const std::vector<int>& indices, int p, const double* first, const double* last) {
  std::vector<double> a;
  a.reserve(indices.size() + (first ? 2 : 0));
  if (first) a.push_back(*first);
  for (int x : indices) a.push_back(double(x) / p);
  if (last) a.push_back(*last);
  return a;
}

// Level n as the arrays of a call: x, y, psi and (gridcasc) the difference quotients, filled
// without the interpreter and handed to Python once the run is done.
struct Level2D {
  std::vector<double> x, y, psi, dq;
  py::ssize_t nx = 0, ny = 0;
};

// The 2-D run of the programs with arrays as the sink of level n: x, y, psi and (gridcasc) the
// difference quotients, or (gridjet) the framed layout. Masks and start values are names of files
// or values (the package's arrays), handed to the run as they are.
py::object cascade2d(const py::object& scaling, const py::object& wavelet, int r, int n, int ratio,
                     const py::object& start, bool jet) {
  Options2D options;
  options.variant = jet ? Variant2D::gridjet : Variant2D::gridcasc;
  options.r = textio::numberarg(r);
  options.n = textio::numberarg(n);
  options.ratio = textio::numberarg(ratio);
  options.ratiogiven = true;
  Masks2D masks;
  masks.scaling = mask2darg(scaling, options.scalpath);
  masks.wavelet = mask2darg(wavelet, options.wavpath);
  masks.start = startarg(start, options.phiatintpath);
  Level2D out;
  auto compute = [&](textio::RunContext& context) {
    LevelSink arrays;
    arrays.differences = !jet;
    arrays.storage = arraystorage(jet);
    arrays.consume = [&](const RunValues& run) {
      const SampledAxes axes = startoutput(run);
      const std::vector<int>& xs = axes.xs;
      const std::vector<int>& ys = axes.ys;
      out.nx = py::ssize_t(xs.size());
      out.ny = py::ssize_t(ys.size());
      const std::size_t frame = jet ? 2 : 0;
      // Booked while the run fills them; then they are Python's.
      const textio::Booking booked(arraybytes(r, double(out.nx), double(out.ny), jet));
      out.psi.assign(std::size_t(r) * (xs.size() + frame) * (ys.size() + frame), 0.0);
      if (!jet) out.dq.assign(std::size_t(r) * xs.size() * ys.size(), 0.0);
      out.x = coordinates(xs, axes.p, jet ? &run.psixlo : nullptr, jet ? &run.psixhi : nullptr);
      out.y = coordinates(ys, axes.p, jet ? &run.psiylo : nullptr, jet ? &run.psiyhi : nullptr);
      if (jet)
        fillframed(run, xs, ys, out.psi.data());
      else
        fillvalues(run, axes, out.psi.data(), out.dq.data());
    };
    run2d(options, masks, arrays, context);
  };
  auto make = [&]() -> py::object {
    const py::ssize_t frame = jet ? 2 : 0, nx = py::ssize_t(out.x.size()), ny = py::ssize_t(out.y.size());
    py::array_t<double> psi = handover(std::move(out.psi), {py::ssize_t(r), out.ny + frame, out.nx + frame});
    py::object dq = jet ? py::object(py::none()) : py::object(handover(std::move(out.dq), {py::ssize_t(r), out.ny, out.nx}));
    py::array_t<double> x = handover(std::move(out.x), {nx});
    py::array_t<double> y = handover(std::move(out.y), {ny});
    return py::make_tuple(x, y, psi, dq);
  };
  return captured(compute, make);
}

}  // namespace

std::optional<grid2d::Mask2D> mask2darg(const py::object& o, std::string& path) {
  if (ispath(o)) {
    path = o.cast<std::string>();
    return std::nullopt;
  }
  const py::tuple t = o.cast<py::tuple>();
  return Mask2D{boxarg(t[0], "mask"), doublesof(t[1])};
}

void bindgrid(py::module_& m) {
  m.def("read_mask2d", &readmask2d, py::arg("path"), py::arg("r"));
  m.def("cascade2d", &cascade2d, py::arg("scaling"), py::arg("wavelet"), py::arg("r"), py::arg("n"),
        py::arg("ratio"), py::arg("start"), py::arg("jet"));
}
