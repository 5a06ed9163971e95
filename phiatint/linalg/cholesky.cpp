/*
 * Factors H by LLT and turns a failed factorisation into an empty optional.
 */
#include "phiatint/linalg/cholesky.h"

#include <Eigen/Cholesky>

namespace phiatint {

std::optional<Eigen::MatrixXd> choleskyfactor(const Eigen::MatrixXd& H) {
  Eigen::LLT<Eigen::MatrixXd> llt(H);
  if (llt.info() != Eigen::Success) return std::nullopt;
  // matrixL() is a triangular view; the copy fills zeros above the diagonal.
  return Eigen::MatrixXd(llt.matrixL());
}

}  // namespace phiatint
