/*
 * Keeps one column-pivoted QR of B, made in the constructor, which each solve reuses.
 */
#include "phiatint/linalg/qr.h"

#include <Eigen/QR>

namespace phiatint {

LeastSquares::LeastSquares(const Eigen::MatrixXd& B) : qr(std::make_unique<Eigen::ColPivHouseholderQR<Eigen::MatrixXd>>(B)) {}

// Defaulted here, where Eigen/QR makes the held type complete.
LeastSquares::~LeastSquares() = default;

Eigen::VectorXd LeastSquares::solve(const Eigen::VectorXd& b) const { return qr->solve(b); }

}  // namespace phiatint
