/*
 * Finds the diagonal scaling by repeated sweeps over the indices, each weighing column i against
 * row i of D^-1 A D with the scaling so far, until a sweep changes nothing or 100 have run.
 */
#include "phiatint/linalg/balancing.h"

#include <cmath>

namespace phiatint {

Eigen::VectorXd balancing(const Eigen::MatrixXd& A) {
  const Eigen::Index n = A.rows();
  Eigen::VectorXd D = Eigen::VectorXd::Ones(n);
  for (int sweep = 0; sweep < 100; ++sweep) {
    bool changed = false;
    for (Eigen::Index i = 0; i < n; ++i) {
      double c = 0, r = 0;
      for (Eigen::Index j = 0; j < n; ++j)
        if (j != i) {
          c += std::fabs(A(j, i) * D(i) / D(j));
          r += std::fabs(A(i, j) * D(j) / D(i));
        }
      // A zero sum stays zero under scaling, so the halving loops could not balance it.
      if (c == 0 || r == 0) continue;
      double f = 1;
      const double total = c + r;
      while (c < r / 2) {
        c *= 2;
        r /= 2;
        f *= 2;
      }
      while (c >= r * 2) {
        c /= 2;
        r *= 2;
        f /= 2;
      }
      // With c = 1 and r = 16, f becomes 4 and both sums 4; 8 is below 0.95 * 17, so D(i) is
      // scaled.
      if (c + r < 0.95 * total) {
        D(i) *= f;
        changed = true;
      }
    }
    if (!changed) break;
  }
  return D;
}

}  // namespace phiatint
