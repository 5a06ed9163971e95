// Balancing (Parlett and Reinsch): a diagonal D of powers of 2, so that D^-1 A D is exact in
// floating point and its rows and columns have nearly equal norms, which evens out the graded
// entries that make the eigenvalues of a transition operator of high order ill-conditioned.
#pragma once

#include <Eigen/Core>

namespace phiatint {

Eigen::VectorXd balancing(const Eigen::MatrixXd& A);

}  // namespace phiatint
