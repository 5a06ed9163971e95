#include "phiatint/values/intoperator.h"

#include <algorithm>

#include "linecasc/supportintegers.h"
#include "phiatint/mask/dilationmatrix.h"
#include "phiatint/refusals.h"

namespace phiatint {

namespace {

Eigen::MatrixXd operatorat(const LatticeMask& P, const IntPoints& pts) {
  const Box& s = pts.box;
  const int r = pts.r;
  const Eigen::Index n = Eigen::Index(pts.unknowns());
  Eigen::MatrixXd T = Eigen::MatrixXd::Zero(n, n);
  // Each entry takes one coefficient, k = M j - x. The 2-D operator has always added it onto
  // the zero it starts from, which turns a coefficient -0 into +0; the 1-D one copies it.
  const bool summed = P.dims == 2;
  // 64-bit counters and points: the 1-D support may end at INT_MAX, and M j twice that.
  for (long long jx = s.xlo; jx <= s.xhi; ++jx)
    for (long long jy = s.ylo; jy <= s.yhi; ++jy) {
      const auto Mj = P.apply(jx, jy);
      for (long long k1 = P.box.xlo; k1 <= P.box.xhi; ++k1)
        for (long long k2 = P.box.ylo; k2 <= P.box.yhi; ++k2) {
          const long long x = Mj[0] - k1, y = Mj[1] - k2;
          if (x < s.xlo || x > s.xhi || y < s.ylo || y > s.yhi) continue;
          const double* Pk = P.at(int(k1), int(k2));
          for (int c = 0; c < r; ++c)
            for (int d = 0; d < r; ++d) {
              const double p = Pk[c * r + d];
              T(pts.unknown(int(jx), int(jy), c), pts.unknown(int(x), int(y), d)) = summed ? 0.0 + p : p;
            }
        }
    }
  return T;
}

}  // namespace

IntPoints intpoints(const LatticeMask& P, bool matrix) {
  IntPoints pts;
  pts.r = P.r;
  if (P.dims == 1) {
    const linecasc::IntegerRange k = linecasc::supportintegers(P.box.xlo, P.box.xhi, P.d);
    // The support lies within the mask's bounds, which are 32-bit integers.
    pts.box = Box{int(k.lo), int(k.hi), 0, 0};
  } else {
    pts.box = matrix ? attractorbox(P.m, P.box) : P.box;
  }
  return pts;
}

IntOperator intoperator(const LatticeMask& P, const IntPoints& pts) {
  IntOperator op;
  op.pts = pts;
  if (pts.empty()) return op;
  op.T = operatorat(P, pts);
  op.scale = operatorscale(op.T);
  checkoperatorscale(op.scale);
  return op;
}

double operatorscale(const Eigen::MatrixXd& T) {
  double big = 1.0;
  for (Eigen::Index i = 0; i < T.rows(); ++i) big = std::max(big, T.row(i).cwiseAbs().sum());
  return big;
}

}  // namespace phiatint
