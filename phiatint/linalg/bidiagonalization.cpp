// BDCSVD's first step: the Householder reduction to upper bidiagonal form.
#include "phiatint/linalg/svdparts.h"

template Eigen::Bidiagonalization& Eigen::Bidiagonalization::compute(const Eigen::MatrixXd&);
