// Where the SVDs are instantiated: BDCSVD<MatrixXd> alone takes over a gigabyte and 45 CPU-s to
// compile in one file, so its steps are instantiated in files of their own (bidiagonalisation,
// the copy of U and V, the divide step, the secular equation of the merged problem, the top-level
// compute) and JacobiSVD's compute in one more; every file that uses them sees the declarations
// below and instantiates nothing twice. Included only by the files that implement svd.h.
#pragma once

#include <Eigen/SVD>

#if !EIGEN_VERSION_AT_LEAST(3, 4, 0) || EIGEN_VERSION_AT_LEAST(3, 4, 90)
#error "the SVD instantiations below are written for Eigen 3.4"
#endif

namespace Eigen {

using Bidiagonalization = internal::UpperBidiagonalization<MatrixXd>;
using HouseholderU = Bidiagonalization::HouseholderUSequenceType;
using HouseholderV = Bidiagonalization::HouseholderVSequenceType;

// JacobiSVD's preconditioner of a non-square matrix, built so that a failed allocation leaves the
// SVD intact (jacobisvd.cpp).
template <>
void internal::qr_preconditioner_impl<MatrixXd, ColPivHouseholderQRPreconditioner, internal::PreconditionIfMoreRowsThanCols,
                                      true>::allocate(const JacobiSVD<MatrixXd, ColPivHouseholderQRPreconditioner>& svd);
template <>
void internal::qr_preconditioner_impl<MatrixXd, ColPivHouseholderQRPreconditioner, internal::PreconditionIfMoreColsThanRows,
                                      true>::allocate(const JacobiSVD<MatrixXd, ColPivHouseholderQRPreconditioner>& svd);

extern template JacobiSVD<MatrixXd>& JacobiSVD<MatrixXd>::compute(const MatrixXd&, unsigned int);
extern template Bidiagonalization& Bidiagonalization::compute(const MatrixXd&);
extern template void BDCSVD<MatrixXd>::copyUV(const HouseholderU&, const HouseholderV&, const MatrixXd&, const MatrixXd&);
extern template void BDCSVD<MatrixXd>::copyUV(const HouseholderV&, const HouseholderU&, const MatrixXd&, const MatrixXd&);
extern template void BDCSVD<MatrixXd>::divide(Index, Index, Index, Index, Index);
extern template void BDCSVD<MatrixXd>::computeSVDofM(Index, Index, MatrixXd&, VectorXd&, MatrixXd&);

}  // namespace Eigen
