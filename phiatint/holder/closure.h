// The smallest subspace holding given vectors that every one of a family of square matrices
// maps into itself: the restriction the Hölder exponents take their joint spectral radius on.
#pragma once

#include <vector>

#include <Eigen/Core>

namespace phiatint {

// An orthonormal basis (columns) of the smallest subspace holding the columns of S that every
// T_e maps into itself (block Gram-Schmidt: the part of T_e Q outside Q, twice projected, by
// SVD rank against holderranktolerance * size, phiatint/thresholds.h).
Eigen::MatrixXd invariantclosure(const std::vector<Eigen::MatrixXd>& T, const Eigen::MatrixXd& S, double size);

}  // namespace phiatint
