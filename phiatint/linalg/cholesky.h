// The Cholesky factor L of a symmetric positive definite H = L L^T (Eigen's LLT).
#pragma once

#include <optional>

#include <Eigen/Core>

namespace phiatint {

// L, lower triangular; none when H is not positive definite in floating point.
std::optional<Eigen::MatrixXd> choleskyfactor(const Eigen::MatrixXd& H);

}  // namespace phiatint
