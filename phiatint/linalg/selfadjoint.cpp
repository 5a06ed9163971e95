/*
 * Gives the eigenvalues of a real symmetric matrix, skipping the eigenvectors to save work.
 */
#include "phiatint/linalg/selfadjoint.h"

#include <Eigen/Eigenvalues>

namespace phiatint {

Eigen::VectorXd symmetriceigenvalues(const Eigen::MatrixXd& A) {
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(A, Eigen::EigenvaluesOnly);
  return es.eigenvalues();
}

}  // namespace phiatint
