// Singular value decompositions A = U diag(sigma) V^T, sigma decreasing: Eigen's JacobiSVD
// (column-pivoting QR first when A is not square, then two-sided Jacobi rotations) and BDCSVD
// (divide and conquer; below 16 columns it is JacobiSVD).
#pragma once

#include <Eigen/Core>

namespace phiatint {

struct Svd {
  Eigen::VectorXd sigma;
  Eigen::MatrixXd U, V;  // only the factor asked for; the other is empty
};

// JacobiSVD with all of U (rows x rows), or with its first min(rows, cols) columns.
Svd jacobisvdfullu(const Eigen::MatrixXd& A);
Svd jacobisvdthinu(const Eigen::MatrixXd& A);

// BDCSVD with all of V (cols x cols).
Svd bdcsvdfullv(const Eigen::MatrixXd& A);

}  // namespace phiatint
