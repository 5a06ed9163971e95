/*
 * Returns both Schur factors, since ComplexSchur computes U by default along with T.
 */
#include "phiatint/linalg/schur.h"

#include <Eigen/Eigenvalues>

namespace phiatint {

ComplexSchurForm complexschur(const Eigen::MatrixXcd& A) {
  Eigen::ComplexSchur<Eigen::MatrixXcd> schur(A);
  return {schur.matrixT(), schur.matrixU()};
}

}  // namespace phiatint
