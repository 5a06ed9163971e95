// The complex Schur form A = U T U^* (T upper triangular, U unitary) of Eigen's ComplexSchur:
// Hessenberg reduction, then shifted complex QR.
#pragma once

#include <Eigen/Core>

namespace phiatint {

struct ComplexSchurForm {
  Eigen::MatrixXcd T, U;
};
ComplexSchurForm complexschur(const Eigen::MatrixXcd& A);

}  // namespace phiatint
