// phiatint's check of a scaling mask: the program's run (phiatint/run.h) and its report, as a
// dict.
#include <cmath>
#include <complex>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "phiatint/refusals.h"
#include "phiatint/report/report.h"
#include "python/phiatintcall.h"

using namespace phiatint;

namespace {

py::array_t<std::complex<double>> complexes(const Eigen::VectorXcd& v) {
  py::array_t<std::complex<double>> a(v.size());
  std::copy(v.data(), v.data() + v.size(), a.mutable_data());
  return a;
}

// The findings both reports share.
void putsobolev(py::dict& out, const LatticeMask& P, const MaskSum& sum, int sumrules, const Sobolev& s,
                const std::string& report) {
  out["mask_sum"] = matrixarray(sum.M);
  out["mask_sum_eigenvalues"] = complexes(sum.eigenvalues);
  out["sum_rules"] = sumrules;
  out["transition_eigenvalues"] = complexes(s.eigenvalues);
  // No exponent: None (the report says why); a bound only: sobolev_exponent_is_bound.
  out["rho"] = s.given() ? py::object(py::float_(s.rho)) : py::object(py::none());
  out["sobolev_exponent"] = s.given() ? py::object(py::float_(s.exponent)) : py::object(py::none());
  out["sobolev_exponent_is_bound"] = s.state == SobolevState::bound;
  if (P.dims == 2)
    out["dilation_matrix"] = py::make_tuple(py::make_tuple(P.m[0], P.m[1]), py::make_tuple(P.m[2], P.m[3]));
  else
    out["dilation_matrix"] = py::make_tuple(py::make_tuple(P.d));
  out["converges"] = s.converges;
  out["report"] = report;
}

// The Hölder bracket: its report line, the bounds (upper None where no finite bound stands),
// whether it closed, and whether it is a lower bound only (the shifts of phi are not stable).
py::dict holderdict(const Holder& h) {
  py::dict d;
  d["text"] = holderline(h);
  d["computed"] = h.computed;
  d["lower"] = h.computed ? py::object(py::float_(h.lower)) : py::object(py::none());
  d["upper"] = h.computed && std::isfinite(h.upper) ? py::object(py::float_(h.upper)) : py::object(py::none());
  d["exact"] = h.exact;
  d["lowerboundonly"] = h.lowerboundonly;
  return d;
}

// The keys of both dicts for the values at the integer points: points of the box at offset
// (x - xlo) (and y - ylo), component first.
void putvalues(py::dict& out, const Analysis& a) {
  const IntPoints& pts = a.ints.pts;
  const Box& b = pts.box;
  const int r = pts.r;
  const bool plane = a.P.dims == 2;
  const py::ssize_t nx = py::ssize_t(pts.nx()), ny = plane ? py::ssize_t(pts.ny()) : 1;
  const int ylo = plane ? b.ylo : 0;
  std::vector<double> v(std::size_t(r * ny * nx));
  for (int c = 0; c < r; ++c)
    for (py::ssize_t j = 0; j < ny; ++j)
      for (py::ssize_t i = 0; i < nx; ++i)
        v[std::size_t((c * ny + j) * nx + i)] = a.ints.values.v(pts.unknown(b.xlo + int(i), ylo + int(j), c));
  if (plane) {
    out["box"] = py::make_tuple(b.xlo, b.xhi, b.ylo, b.yhi);
    out["values"] = handover(std::move(v), {r, ny, nx});
  } else {
    out["box"] = py::make_tuple(b.xlo, b.xhi);
    out["values"] = handover(std::move(v), {r, nx});
  }
  out["eigenvalues"] = complexes(a.ints.eigs.eigenvalues);
  out["eigenvalue_one_multiplicity"] = a.ints.eigs.atone;
  out["residual"] = a.ints.values.residual;
  py::list w;
  for (const std::string& s : warnings(a.sum, a.ints.eigs, a.ints.values)) w.append(s);
  out["warnings"] = w;
}

py::dict phiatintdict(const Run& run) {
  const Analysis& a = run.analysis;
  py::dict out;
  putvalues(out, a);
  putsobolev(out, a.P, a.sum, a.sumrules, a.sobolev, run.report);
  out["holder"] = holderdict(a.holder);
  return out;
}

// The run of the input in the call's context, without the interpreter, its values vouched for
// (a refusal carries the report); then its dict.
py::object analysed(const PhiatintInput& in) {
  Run a;
  return captured(
      [&](textio::RunContext& c) {
        a = phiatintrun(in, c);
        if (!a.analysis.ints.values.found) throw ReportedError(refusal(a.analysis.ints.values.failure), a.report);
      },
      [&]() -> py::object { return phiatintdict(a); });
}

py::object phiatint2d(const py::object& mask, int r, const std::vector<int>& matrix) {
  return analysed(phiatintinput(mask, r, matrix));
}

py::object phiatint1d(const py::object& mask, int r, int d) { return analysed(phiatintinput1d(mask, r, d)); }

}  // namespace

PhiatintInput phiatintinput(const py::object& mask, int r, const std::vector<int>& matrix) {
  PhiatintInput in;
  in.values2d = mask2darg(mask, in.options.mask);
  in.options.r = multiplicityof(std::to_string(r).c_str());
  if (!matrix.empty()) {
    if (matrix.size() != 4)
      throw textio::RunError(-1, textio::Kind::argument, "Bad dilation matrix: it must have the four entries a, b, c, d.");
    std::string e[4];
    const char* entries[4];
    for (int i = 0; i < 4; ++i) entries[i] = (e[i] = std::to_string(matrix[std::size_t(i)])).c_str();
    in.options.matrix = dilationmatrixof(entries);
  }
  return in;
}

PhiatintInput phiatintinput1d(const py::object& mask, int r, int d) {
  PhiatintInput in;
  in.options.dims = 1;
  in.values1d = mask1darg(mask, in.options.mask);
  in.options.r = multiplicityof(std::to_string(r).c_str());
  in.options.d = dilationof(std::to_string(d).c_str());
  return in;
}

namespace {

// The given values as the run's mask, in the call's context (their storage booked in its
// budget); none where the options name the file.
std::optional<LatticeMask> givenmask(const PhiatintInput& in) {
  const Options& o = in.options;
  if (in.values1d) return latticemask(linecasc::maskofvalues(*in.values1d, o.r, "scaling"), o.r, o.d);
  if (!in.values2d) return std::nullopt;
  LatticeMask P = latticemask(grid2d::stackofvalues(*in.values2d, o.r, "scaling"), in.values2d->support, o.r);
  if (o.matrix) P.m = *o.matrix;
  return P;
}

}  // namespace

Run phiatintrun(const PhiatintInput& in, textio::RunContext& c) {
  std::optional<LatticeMask> mask;
  {
    const textio::RunScope scope(c);
    mask = givenmask(in);
  }
  return run(in.options, std::move(mask), c);
}

py::array_t<double> matrixarray(const Eigen::MatrixXd& M) {
  py::array_t<double> a({M.rows(), M.cols()});
  for (Eigen::Index i = 0; i < M.rows(); ++i)
    for (Eigen::Index j = 0; j < M.cols(); ++j) a.mutable_at(i, j) = M(i, j);
  return a;
}

textio::RunError refusal(const std::string& failure) {
  try {
    fail(2, failure);
  } catch (const textio::RunError& e) {
    return e;
  }
}

void bindphiatint(py::module_& m) {
  m.def("phiatint2d", &phiatint2d, py::arg("mask"), py::arg("r"), py::arg("matrix") = std::vector<int>{});
  m.def("phiatint1d", &phiatint1d, py::arg("mask"), py::arg("r"), py::arg("dilation"));
}
