#include "phiatint/values/lineintvalues.h"

#include <cstdint>

#include "phiatint/refusals.h"

#include "linecasc/supportintegers.h"

namespace phiatint {

IntPoints lineintpoints(const LatticeMask& P) {
  const linecasc::IntegerRange k = linecasc::supportintegers(P.box.xlo, P.box.xhi, P.d);
  IntPoints pts;
  pts.r = P.r;
  // The support lies within the mask's bounds, which are 32-bit integers.
  pts.box = Box{int(k.lo), int(k.hi), 0, 0};
  return pts;
}

Eigen::MatrixXd lineintoperator(const LatticeMask& P, const IntPoints& pts) {
  const int r = pts.r;
  const int lo = pts.box.xlo, hi = pts.box.xhi;
  Eigen::MatrixXd T = Eigen::MatrixXd::Zero(pts.unknowns(), pts.unknowns());
  // 64-bit counters: the support may end at INT_MAX.
  for (std::int64_t j = lo; j <= hi; ++j)
    for (std::int64_t m = lo; m <= hi; ++m) {
      const std::int64_t k = P.d * j - m;  // the coefficient that maps v(m) into v(j)
      if (k < P.box.xlo || k > P.box.xhi) continue;
      const double* c = P.at(int(k), 0);
      for (int a = 0; a < r; ++a)
        for (int b = 0; b < r; ++b) T(pts.unknown(int(j), 0, a), pts.unknown(int(m), 0, b)) = c[a * r + b];
    }
  return T;
}

LineIntegers lineintegers(const LatticeMask& P, const MaskSum& sum) {
  LineIntegers out;
  out.pts = lineintpoints(P);
  if (out.pts.box.xlo > out.pts.box.xhi) {
    out.values.failure = "the support of phi holds no integer point, so there are no values at the integers";
    return out;
  }
  // No size check of its own: the transition operator's window, already checked, has at least
  // as many points and r times as many unknowns per point.
  const Eigen::MatrixXd T = lineintoperator(P, out.pts);
  const double scale = operatorscale(T);
  checkoperatorscale(scale);
  out.eigs = intspectrum(T, scale);
  if (sum.hasy) out.values = intvalues(T, out.pts, sum.y);
  else out.values.failure = "the sum of the scaling mask has no real eigenvalue, so no vector y fixes the scale";
  vouch(out.values, out.eigs.atone, scale);
  return out;
}

}  // namespace phiatint
