/*
 * Wraps BDCSVD for callers that need the full V, null space columns included; U stays empty.
 */
#include "phiatint/linalg/svd.h"
#include "phiatint/linalg/svdparts.h"

namespace phiatint {

Svd bdcsvdfullv(const Eigen::MatrixXd& A) {
  Eigen::BDCSVD<Eigen::MatrixXd> svd(A, Eigen::ComputeFullV);
  return {svd.singularValues(), {}, svd.matrixV()};
}

}  // namespace phiatint
