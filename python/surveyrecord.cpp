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

#include "python/phiatintcall.h"

using namespace phiatint;

namespace {

py::object number(bool given, double v) { return given ? py::object(py::float_(v)) : py::object(py::none()); }

// The findings of both dimensions, the Hölder bracket included.
py::dict record(const Analysis& a) {
  const MaskSum& sum = a.sum;
  const Sobolev& s = a.sobolev;
  const Holder& h = a.holder;
  const IntValues& values = a.ints.values;
  py::dict out;
  py::list reasons;
  out["mask_sum"] = matrixarray(sum.M);
  // The cascade needs the eigenvalue |det M| and no other of that modulus or more.
  out["mask_sum_fits"] = sum.hasdet && sum.detdominant;
  out["sum_rules"] = a.sumrules;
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
  out["holder_lower"] = number(h.computed, h.lower);
  out["holder_upper"] = number(h.computed && std::isfinite(h.upper), h.upper);
  out["holder_exact"] = h.computed && h.exact;
  out["holder_is_lower_bound"] = h.computed && h.lowerboundonly;
  if (!h.computed || !std::isfinite(h.upper) || h.lowerboundonly) reasons.append(holderline(h));
  out["values_found"] = values.found;
  if (!values.found) reasons.append(refusal(values.failure).message);
  out["reasons"] = reasons;
  return out;
}

// The analysis of the input, without the interpreter, then its record.
py::object surveyed(const PhiatintInput& in) {
  Analysis a;
  return captured([&](textio::RunContext& c) { a = phiatintrun(in, c).analysis; },
                  [&]() -> py::object { return record(a); });
}

py::object survey1d(const py::object& mask, int r, int d) { return surveyed(phiatintinput1d(mask, r, d)); }

py::object survey2d(const py::object& mask, int r, const std::vector<int>& matrix) {
  return surveyed(phiatintinput(mask, r, matrix));
}

}  // namespace

void bindsurvey(py::module_& m) {
  m.def("survey1d", &survey1d, py::arg("mask"), py::arg("r"), py::arg("dilation"));
  m.def("survey2d", &survey2d, py::arg("mask"), py::arg("r"), py::arg("matrix") = std::vector<int>{});
}
