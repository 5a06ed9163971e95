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
#include "phiatint/run.h"
#include "python/pyrun.h"

using namespace phiatint;

namespace {

py::array_t<std::complex<double>> complexes(const Eigen::VectorXcd& v) {
  py::array_t<std::complex<double>> a(v.size());
  std::copy(v.data(), v.data() + v.size(), a.mutable_data());
  return a;
}

// phiatint's refusal, carrying the report it printed.
[[noreturn]] void failwithreport(const std::string& failure, const std::string& report) {
  try {
    fail(2, failure);
  } catch (const textio::RunError& e) {
    throw ReportedError(e, report);
  }
}

py::array_t<double> matrix(const Eigen::MatrixXd& M) {
  py::array_t<double> a({M.rows(), M.cols()});
  for (Eigen::Index i = 0; i < M.rows(); ++i)
    for (Eigen::Index j = 0; j < M.cols(); ++j) a.mutable_at(i, j) = M(i, j);
  return a;
}

// The findings both reports share.
void putsobolev(py::dict& out, const LatticeMask& P, const MaskSum& sum, int sumrules, const Sobolev& s,
                const std::string& report) {
  out["mask_sum"] = matrix(sum.M);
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
  if (a.P.dims == 2) {
    py::array_t<double> v = zeros({py::ssize_t(r), py::ssize_t(pts.ny()), py::ssize_t(pts.nx())});
    for (int c = 0; c < r; ++c)
      for (int y = b.ylo; y <= b.yhi; ++y)
        for (int x = b.xlo; x <= b.xhi; ++x) v.mutable_at(c, y - b.ylo, x - b.xlo) = a.ints.values.v(pts.unknown(x, y, c));
    out["box"] = py::make_tuple(b.xlo, b.xhi, b.ylo, b.yhi);
    out["values"] = v;
  } else {
    py::array_t<double> v = zeros({py::ssize_t(r), py::ssize_t(pts.nx())});
    for (int c = 0; c < r; ++c)
      for (int x = b.xlo; x <= b.xhi; ++x) v.mutable_at(c, x - b.xlo) = a.ints.values.v(pts.unknown(x, 0, c));
    out["box"] = py::make_tuple(b.xlo, b.xhi);
    out["values"] = v;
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

// The run of the options (checked as the program checks its words) in the call's context,
// without the interpreter, its values vouched for (a refusal carries the report); then its dict.
py::object analysed(const std::function<Options()>& options) {
  Run a;
  return captured(
      [&](textio::RunContext& c) {
        a = run(options(), std::nullopt, c);
        if (!a.analysis.ints.values.found) failwithreport(a.analysis.ints.values.failure, a.report);
      },
      [&]() -> py::object { return phiatintdict(a); });
}

// matrix: the dilation matrix's four entries as phiatint --matrix takes them, or none for 2I.
py::object phiatint2d(const std::string& path, int r, const std::vector<int>& matrix) {
  return analysed([&] { return phiatintoptions(path, r, matrix); });
}

py::object phiatint1d(const std::string& path, int r, int d) {
  return analysed([&] { return phiatintoptions1d(path, r, d); });
}

}  // namespace

phiatint::Options phiatintoptions(const std::string& path, int r, const std::vector<int>& matrix) {
  Options o;
  o.mask = path;
  o.r = multiplicityof(word(r).c_str());
  if (!matrix.empty()) {
    if (matrix.size() != 4)
      throw textio::RunError(-1, textio::Kind::argument, "Bad dilation matrix: it must have the four entries a, b, c, d.");
    const std::string e[4] = {word(matrix[0]), word(matrix[1]), word(matrix[2]), word(matrix[3])};
    const char* entries[4] = {e[0].c_str(), e[1].c_str(), e[2].c_str(), e[3].c_str()};
    o.matrix = dilationmatrixof(entries);
  }
  return o;
}

phiatint::Options phiatintoptions1d(const std::string& path, int r, int d) {
  Options o;
  o.dims = 1;
  o.mask = path;
  o.r = multiplicityof(word(r).c_str());
  o.d = dilationof(word(d).c_str());
  return o;
}

void bindphiatint(py::module_& m) {
  m.def("phiatint2d", &phiatint2d, py::arg("path"), py::arg("r"), py::arg("matrix") = std::vector<int>{});
  m.def("phiatint1d", &phiatint1d, py::arg("path"), py::arg("r"), py::arg("dilation"));
}
