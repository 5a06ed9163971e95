// One mask's findings for multiwavelet.survey: the numbers of phiatint's report, and for each
// number it does not give the report's reason. Unlike phiatint1d(), a mask whose values at the
// integers cannot be vouched for keeps its sum rules and exponents: a map of a family wants
// them, and the values' failure becomes one more reason.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "phiatint/refusals.h"
#include "phiatint/run.h"
#include "python/pyrun.h"

using namespace phiatint;

namespace {

py::object number(bool given, double v) { return given ? py::object(py::float_(v)) : py::object(py::none()); }

// The message phiatint ends with where it cannot vouch for the values.
std::string refusaltext(const std::string& failure) {
  try {
    fail(2, failure);
  } catch (const textio::RunError& e) {
    return e.message;
  }
}

std::vector<std::vector<double>> rows(const Eigen::MatrixXd& M) {
  std::vector<std::vector<double>> out(std::size_t(M.rows()), std::vector<double>(std::size_t(M.cols())));
  for (Eigen::Index i = 0; i < M.rows(); ++i)
    for (Eigen::Index j = 0; j < M.cols(); ++j) out[std::size_t(i)][std::size_t(j)] = M(i, j);
  return out;
}

// The findings of both dimensions, the Hölder bracket included.
py::dict record(const MaskSum& sum, int sumrules, const Sobolev& s, const Holder* holder, const IntValues& values) {
  py::dict out;
  py::list reasons;
  out["mask_sum"] = rows(sum.M);
  // The cascade needs the eigenvalue |det M| and no other of that modulus or more.
  out["mask_sum_fits"] = sum.hasdet && sum.detdominant;
  out["sum_rules"] = sumrules;
  out["rho"] = number(s.given(), s.rho);
  out["sobolev_exponent"] = number(s.given(), s.exponent);
  out["sobolev_exponent_is_bound"] = s.state == SobolevState::bound;
  // The reasons are the report's lines.
  if (!s.given()) {
    reasons.append("Sobolev exponent: none (" + s.reason + ")");
  } else if (s.state == SobolevState::bound) {
    char bound[64];
    std::snprintf(bound, sizeof bound, "%.6f", s.exponent);
    reasons.append("Sobolev exponent: at least " + std::string(bound) + " (" + s.reason + ")");
  }
  out["converges"] = s.converges;
  out["stable_shifts"] = s.given() && s.stable;
  if (holder) {
    const Holder& h = *holder;
    out["holder_lower"] = number(h.computed, h.lower);
    out["holder_upper"] = number(h.computed && std::isfinite(h.upper), h.upper);
    out["holder_exact"] = h.computed && h.exact;
    out["holder_is_lower_bound"] = h.computed && h.lowerboundonly;
    if (!h.computed || !std::isfinite(h.upper) || h.lowerboundonly) reasons.append(holderline(h));
  }
  out["values_found"] = values.found;
  if (!values.found) reasons.append(refusaltext(values.failure));
  out["reasons"] = reasons;
  return out;
}

// The analysis of the options, without the interpreter, then its record.
py::object surveyed(const std::function<Options()>& options, bool holder) {
  Analysis a;
  return captured([&](textio::RunContext& c) { a = run(options(), std::nullopt, c).analysis; },
                  [&]() -> py::object { return record(a.sum, a.sumrules, a.sobolev, holder ? &a.holder : nullptr, a.ints.values); });
}

py::object survey1d(const std::string& path, int r, int d) {
  return surveyed([&] { return phiatintoptions1d(path, r, d); }, true);
}

// matrix: the dilation matrix's four entries as phiatint --matrix takes them, or none for 2I.
py::object survey2d(const std::string& path, int r, const std::vector<int>& matrix) {
  return surveyed([&] { return phiatintoptions(path, r, matrix); }, true);
}

}  // namespace

void bindsurvey(py::module_& m) {
  m.def("survey1d", &survey1d, py::arg("path"), py::arg("r"), py::arg("dilation"));
  m.def("survey2d", &survey2d, py::arg("path"), py::arg("r"), py::arg("matrix") = std::vector<int>{});
}
