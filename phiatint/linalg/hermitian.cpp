/*
 * Gives the eigenvalues of a complex Hermitian matrix, without the work of forming eigenvectors.
 */
#include "phiatint/linalg/selfadjoint.h"

#include <Eigen/Eigenvalues>

namespace phiatint {

Eigen::VectorXd hermitianeigenvalues(const Eigen::MatrixXcd& A) {
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXcd> es(A, Eigen::EigenvaluesOnly);
  return es.eigenvalues();
}

}  // namespace phiatint
