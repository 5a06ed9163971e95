/*
 * Applies the Householder reflectors to the first A.cols() columns of the identity, avoiding the
 * square Q.
 */
#include "phiatint/linalg/qr.h"

#include <Eigen/QR>

namespace phiatint {

Eigen::MatrixXd thinq(const Eigen::MatrixXd& A) {
  Eigen::HouseholderQR<Eigen::MatrixXd> qr(A);
  return qr.householderQ() * Eigen::MatrixXd::Identity(A.rows(), A.cols());
}

}  // namespace phiatint
