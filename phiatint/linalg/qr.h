// Householder QR factorisations (Eigen's): least squares with column pivoting, an orthonormal
// basis of a column space, and the minimum-norm solution of a complex system.
#pragma once

#include <memory>

#include <Eigen/Core>

namespace phiatint {

// B x = b in the least-squares sense, B factored once (ColPivHouseholderQR) for many b.
class LeastSquares {
 public:
  explicit LeastSquares(const Eigen::MatrixXd& B);
  ~LeastSquares();
  Eigen::VectorXd solve(const Eigen::VectorXd& b) const;

 private:
  std::unique_ptr<Eigen::ColPivHouseholderQR<Eigen::MatrixXd>> qr;
};

// The first cols columns of Q in A = Q R (HouseholderQR, no pivoting).
Eigen::MatrixXd thinq(const Eigen::MatrixXd& A);

// The minimum-norm least-squares solution of G x = b (complete orthogonal decomposition).
Eigen::VectorXcd minimumnormsolution(const Eigen::MatrixXcd& G, const Eigen::VectorXcd& b);

}  // namespace phiatint
