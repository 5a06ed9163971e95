// BDCSVD's last step: U and V of the bidiagonal problem taken back through the Householder
// reflections (both orders: the transposed problem swaps them).
#include "phiatint/linalg/svdparts.h"

template void Eigen::BDCSVD<Eigen::MatrixXd>::copyUV(const Eigen::HouseholderU&, const Eigen::HouseholderV&,
                                                     const Eigen::MatrixXd&, const Eigen::MatrixXd&);
template void Eigen::BDCSVD<Eigen::MatrixXd>::copyUV(const Eigen::HouseholderV&, const Eigen::HouseholderU&,
                                                     const Eigen::MatrixXd&, const Eigen::MatrixXd&);
