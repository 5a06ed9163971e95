// BDCSVD's divide step with its deflations (small blocks by JacobiSVD).
#include "phiatint/linalg/svdparts.h"

template void Eigen::BDCSVD<Eigen::MatrixXd>::divide(Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index, Eigen::Index);
