/*
 * Solves through a rank-revealing decomposition, so G may be rank-deficient or non-square.
 */
#include "phiatint/linalg/qr.h"

#include <Eigen/QR>

namespace phiatint {

Eigen::VectorXcd minimumnormsolution(const Eigen::MatrixXcd& G, const Eigen::VectorXcd& b) {
  return G.completeOrthogonalDecomposition().solve(b);
}

}  // namespace phiatint
