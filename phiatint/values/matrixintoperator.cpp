/*
 * Fills the dense matrix of the refinement equation by visiting, for each point j, the mask
 * coefficients k and keeping the terms whose point M j - k stays in the box.
 */
#include "phiatint/values/matrixintoperator.h"

namespace phiatint {

Eigen::MatrixXd matrixintoperator(const LatticeMask& P, const IntPoints& pts) {
  const Box& s = pts.box;
  const int r = pts.r;
  Eigen::MatrixXd T = Eigen::MatrixXd::Zero(Eigen::Index(pts.unknowns()), Eigen::Index(pts.unknowns()));
  // The 64-bit counters can step past a bound of INT_MAX, which ends the loops.
  for (long long jx = s.xlo; jx <= s.xhi; ++jx)
    for (long long jy = s.ylo; jy <= s.yhi; ++jy) {
      const auto Mj = P.apply(jx, jy);
      for (int k1 = P.box.xlo; k1 <= P.box.xhi; ++k1)
        for (int k2 = P.box.ylo; k2 <= P.box.yhi; ++k2) {
          const long long x = Mj[0] - k1, y = Mj[1] - k2;
          if (x < s.xlo || x > s.xhi || y < s.ylo || y > s.yhi) continue;
          const double* Pk = P.at(k1, k2);
          for (int c = 0; c < r; ++c)
            for (int d = 0; d < r; ++d)
              T(pts.unknown(int(jx), int(jy), c), pts.unknown(int(x), int(y), d)) += Pk[c * r + d];
        }
    }
  return T;
}

}  // namespace phiatint
