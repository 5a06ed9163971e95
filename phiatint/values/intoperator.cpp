#include "phiatint/values/intoperator.h"

#include <algorithm>
#include <cstdint>

namespace phiatint {

Eigen::MatrixXd intoperator(const GridStack& P, const IntPoints& pts) {
  const Box& s = pts.box;
  const int r = pts.r;
  Eigen::MatrixXd T = Eigen::MatrixXd::Zero(pts.unknowns(), pts.unknowns());
  for (int jx = s.xlo; jx <= s.xhi; ++jx)
    for (int jy = s.ylo; jy <= s.yhi; ++jy)
      for (int k1 = s.xlo; k1 <= s.xhi; ++k1)
        for (int k2 = s.ylo; k2 <= s.yhi; ++k2) {
          // The point read, 2j - k, in 64 bits: the box ends reach +-2^30, and 2j - k twice that.
          const std::int64_t x = 2 * std::int64_t(jx) - k1, y = 2 * std::int64_t(jy) - k2;
          if (x < s.xlo || x > s.xhi || y < s.ylo || y > s.yhi) continue;
          for (int c = 0; c < r; ++c)
            for (int d = 0; d < r; ++d)
              T(pts.unknown(jx, jy, c), pts.unknown(int(x), int(y), d)) += P[std::size_t(c * r + d)].at(k1, k2);
        }
  return T;
}

double operatorscale(const Eigen::MatrixXd& T) {
  double big = 1.0;
  for (Eigen::Index i = 0; i < T.rows(); ++i) big = std::max(big, T.row(i).cwiseAbs().sum());
  return big;
}

}  // namespace phiatint
