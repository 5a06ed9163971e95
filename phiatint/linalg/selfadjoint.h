// The eigenvalues of a symmetric or Hermitian matrix (Eigen's SelfAdjointEigenSolver:
// tridiagonal reduction, then implicit symmetric QR), increasing. Only the lower triangle is read.
#pragma once

#include <Eigen/Core>

namespace phiatint {

Eigen::VectorXd symmetriceigenvalues(const Eigen::MatrixXd& A);
Eigen::VectorXd hermitianeigenvalues(const Eigen::MatrixXcd& A);

}  // namespace phiatint
