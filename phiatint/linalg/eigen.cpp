/*
 * Runs EigenSolver on a general real matrix, with the eigenvectors computed only when asked for,
 * since they cost extra work.
 */
#include "phiatint/linalg/eigen.h"

#include <Eigen/Eigenvalues>

namespace phiatint {

Eigen::VectorXcd eigenvalues(const Eigen::MatrixXd& A) {
  Eigen::EigenSolver<Eigen::MatrixXd> es(A, false);
  return es.eigenvalues();
}

Eigenpairs eigenpairs(const Eigen::MatrixXd& A) {
  Eigen::EigenSolver<Eigen::MatrixXd> es(A, true);
  return {es.eigenvalues(), es.eigenvectors()};
}

}  // namespace phiatint
