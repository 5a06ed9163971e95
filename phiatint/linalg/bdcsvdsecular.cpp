// BDCSVD's merge: the SVD of the arrowhead matrix M from the roots of its secular equation.
#include "phiatint/linalg/svdparts.h"

template void Eigen::BDCSVD<Eigen::MatrixXd>::computeSVDofM(Eigen::Index, Eigen::Index, Eigen::MatrixXd&, Eigen::VectorXd&,
                                                            Eigen::MatrixXd&);
