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

// The T_e restricted to the invariant subspace with orthonormal basis Q: B_e = Q^T T_e Q, with
// the largest norm among them; kept false where some T_e Q leaves the span of Q by more than
// holderleak * max(1, size) (the closure was cut short by rounding).
struct Restriction {
  std::vector<Eigen::MatrixXd> B;
  double norm = 0;
  bool kept = true;
};
Restriction restrictto(const std::vector<Eigen::MatrixXd>& T, const Eigen::MatrixXd& Q, double size);

}  // namespace phiatint
