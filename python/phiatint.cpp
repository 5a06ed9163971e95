// phiatint's check of a scaling mask: the values at the integer points and the report, as a
// dict, from the routines the program runs in the order it runs them.
#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "intoperator.h"
#include "intvalues.h"
#include "latticemask.h"
#include "lineintreport.h"
#include "mask.h"
#include "maskfile.h"
#include "masksum.h"
#include "pyrun.h"
#include "refusals.h"
#include "report.h"
#include "sumrules.h"
#include "transition.h"

namespace {

void checkdilation(int d) {
  if (std::labs(d) < 2 || std::labs(d) > 32768)
    throw textio::RunError(-1, textio::Kind::argument,
                           "Bad dilation \"" + word(d) + "\": it must be an integer from 2 to 32768 in magnitude.");
}

// What a report routine prints, as text.
template <class Print>
std::string reporttext(Print print) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* f = ::open_memstream(&text, &size);
  if (!f) throw std::bad_alloc();
  print(f);
  std::fclose(f);
  std::string s(text, size);
  std::free(text);
  return s;
}

py::array_t<std::complex<double>> complexes(const Eigen::VectorXcd& v) {
  py::array_t<std::complex<double>> a(v.size());
  std::copy(v.data(), v.data() + v.size(), a.mutable_data());
  return a;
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
  out["rho"] = s.exponentgiven ? py::object(py::float_(s.rho)) : py::object(py::none());
  out["sobolev_exponent"] = s.exponentgiven ? py::object(py::float_(s.exponent)) : py::object(py::none());
  out["sobolev_exponent_is_bound"] = s.exponentgiven && s.atleast;
  if (P.dims == 2)
    out["dilation_matrix"] = py::make_tuple(py::make_tuple(P.m[0], P.m[1]), py::make_tuple(P.m[2], P.m[3]));
  else
    out["dilation_matrix"] = py::make_tuple(py::make_tuple(P.d));
  out["converges"] = s.converges;
  out["report"] = report;
}

py::object phiatint2d(const std::string& path, int r) {
  return captured([&]() -> py::object {
    checkmultiplicity(r);
    IntPoints pts;
    pts.r = r;
    MaskSum sum;
    Spectrum eigs;
    int sumrules = 0;
    Sobolev sobolev;
    IntValues values;
    std::string report;
    LatticeMask L;
    {
      py::gil_scoped_release nogil;
      GridStack P = readscalingmask(path.c_str(), r, pts.box);
      checkintsize(pts);
      Eigen::MatrixXd T = intoperator(P, pts);
      const double scale = operatorscale(T);
      checkoperatorscale(scale);
      L = latticemask(P, pts.box, r);
      checktransitionsize(L);
      sum = checkmasksum(L);
      eigs = intspectrum(T, scale);
      sumrules = sum.hasy ? sumruleorder(L, sum.y) : 0;
      sobolev = sobolevexponent(L, sum, sumrules);
      if (sum.hasy) values = intvalues(T, pts, sum.y);
      else values.failure = "the sum of the scaling mask has no real eigenvalue, so no vector y fixes the scale";
      vouch(values, eigs.atone, scale);
      if (!sobolev.computed) fail(2, sobolev.failure);
      report = reporttext([&](std::FILE* f) { printreport(f, pts, sum, eigs, sumrules, values, sobolev); });
      if (!values.found) fail(2, values.failure);
    }
    const Box& b = pts.box;
    const py::ssize_t nx = py::ssize_t(pts.nx()), ny = py::ssize_t(pts.ny());
    py::array_t<double> v = zeros({py::ssize_t(r), ny, nx});
    for (int c = 0; c < r; ++c)
      for (int y = b.ylo; y <= b.yhi; ++y)
        for (int x = b.xlo; x <= b.xhi; ++x) v.mutable_at(c, y - b.ylo, x - b.xlo) = values.v(pts.unknown(x, y, c));
    py::dict out;
    out["box"] = py::make_tuple(b.xlo, b.xhi, b.ylo, b.yhi);
    out["values"] = v;
    out["eigenvalues"] = complexes(eigs.eigenvalues);
    out["eigenvalue_one_multiplicity"] = eigs.atone;
    out["residual"] = values.residual;
    py::list w;
    for (const std::string& s : warnings(sum, eigs, values)) w.append(s);
    out["warnings"] = w;
    putsobolev(out, L, sum, sumrules, sobolev, report);
    return out;
  });
}

py::object phiatint1d(const std::string& path, int r, int d) {
  return captured([&]() -> py::object {
    checkmultiplicity(r);
    checkdilation(d);
    MaskSum sum;
    int sumrules = 0;
    Sobolev sobolev;
    LineIntegers ints;
    std::string report;
    LatticeMask P;
    {
      py::gil_scoped_release nogil;
      std::FILE* probe = std::fopen(path.c_str(), "r");
      if (!probe) fail(-1, textio::Kind::notopened, "cannot open " + path + " for reading: " + std::strerror(errno));
      std::fclose(probe);
      const std::string openfailure = "phiatint: cannot open " + path + " for reading: it vanished.";
      Mask mask = readmaskfile(path.c_str(), r, openfailure.c_str(), nullptr, nullptr);
      refusenonfinite(path.c_str(), mask, r);
      P = latticemask(mask, r, d);
      checktransitionsize(P);
      sum = checkmasksum(P);
      sumrules = sum.hasy ? sumruleorder(P, sum.y) : 0;
      sobolev = sobolevexponent(P, sum, sumrules);
      if (!sobolev.computed) fail(2, sobolev.failure);
      ints = lineintegers(P, sum);
      report = reporttext([&](std::FILE* f) {
        printlinereport(f, P, sum, sumrules, sobolev);
        printlineintreport(f, sum, ints);
      });
      if (!ints.values.found) fail(2, ints.values.failure);
    }
    const IntPoints& pts = ints.pts;
    py::array_t<double> v = zeros({py::ssize_t(r), py::ssize_t(pts.nx())});
    for (int c = 0; c < r; ++c)
      for (int x = pts.box.xlo; x <= pts.box.xhi; ++x) v.mutable_at(c, x - pts.box.xlo) = ints.values.v(pts.unknown(x, 0, c));
    py::dict out;
    out["box"] = py::make_tuple(pts.box.xlo, pts.box.xhi);
    out["values"] = v;
    out["eigenvalues"] = complexes(ints.eigs.eigenvalues);
    out["eigenvalue_one_multiplicity"] = ints.eigs.atone;
    out["residual"] = ints.values.residual;
    py::list w;
    for (const std::string& s : warnings(sum, ints.eigs, ints.values)) w.append(s);
    out["warnings"] = w;
    putsobolev(out, P, sum, sumrules, sobolev, report);
    return out;
  });
}

}  // namespace

void bindphiatint(py::module_& m) {
  m.def("phiatint2d", &phiatint2d, py::arg("path"), py::arg("r"));
  m.def("phiatint1d", &phiatint1d, py::arg("path"), py::arg("r"), py::arg("dilation"));
}
