/*
 * Holds the QR-based solvers: a pivoted factorisation kept for repeated solves, and two functions
 * that factor afresh at each call.
 */
#include "phiatint/linalg/qr.h"

#include <Eigen/QR>

namespace phiatint {

LeastSquares::LeastSquares(const Eigen::MatrixXd& B) : qr(std::make_unique<Eigen::ColPivHouseholderQR<Eigen::MatrixXd>>(B)) {}

LeastSquares::~LeastSquares() = default;

Eigen::VectorXd LeastSquares::solve(const Eigen::VectorXd& b) const { return qr->solve(b); }

Eigen::MatrixXd thinq(const Eigen::MatrixXd& A) {
  Eigen::HouseholderQR<Eigen::MatrixXd> qr(A);
  // Applying the reflections to the first cols identity columns avoids forming the square Q.
  return qr.householderQ() * Eigen::MatrixXd::Identity(A.rows(), A.cols());
}

Eigen::VectorXcd minimumnormsolution(const Eigen::MatrixXcd& G, const Eigen::VectorXcd& b) {
  return G.completeOrthogonalDecomposition().solve(b);
}

}  // namespace phiatint
