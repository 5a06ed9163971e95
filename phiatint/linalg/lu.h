// A square system factored once by LU with partial pivoting (Eigen's PartialPivLU), with an
// estimate of its reciprocal condition number, then solved for many right-hand sides.
#pragma once

#include <memory>

#include <Eigen/Core>

namespace phiatint {

class LinearSystem {
 public:
  explicit LinearSystem(const Eigen::MatrixXd& B);
  ~LinearSystem();
  double rcond() const;
  Eigen::VectorXd solve(const Eigen::VectorXd& b) const;
  Eigen::VectorXd solvetransposed(const Eigen::VectorXd& b) const;  // B^T x = b

 private:
  std::unique_ptr<Eigen::PartialPivLU<Eigen::MatrixXd>> lu;
};

}  // namespace phiatint
