// The eigenvalues of a general real matrix (Eigen's EigenSolver: Hessenberg reduction, then the
// real Schur form by shifted QR), in the order the solver finds them.
#pragma once

#include <Eigen/Core>

namespace phiatint {

Eigen::VectorXcd eigenvalues(const Eigen::MatrixXd& A);

// The eigenvalues with their eigenvectors (column i for eigenvalue i, each of unit norm).
struct Eigenpairs {
  Eigen::VectorXcd values;
  Eigen::MatrixXcd vectors;
};
Eigenpairs eigenpairs(const Eigen::MatrixXd& A);

}  // namespace phiatint
