#include "phiatint/linalg/svd.h"
#include "phiatint/linalg/svdparts.h"

// JacobiSVD builds the QR preconditioner of a non-square matrix in place: it destroys the member
// and constructs a new one in its storage. When an allocation of that constructor fails, the
// members built so far are freed as the exception passes, and freed again when the SVD itself is
// destroyed: a double free instead of std::bad_alloc. Here the new preconditioner is built whole
// first and then moved in, so a failure leaves the old (empty) one intact and the run refuses
// cleanly. The factorisation itself is Eigen's, unchanged.
namespace Eigen::internal {

template <>
void qr_preconditioner_impl<MatrixXd, ColPivHouseholderQRPreconditioner, PreconditionIfMoreRowsThanCols,
                            true>::allocate(const JacobiSVD<MatrixXd, ColPivHouseholderQRPreconditioner>& svd) {
  if (svd.rows() != m_qr.rows() || svd.cols() != m_qr.cols()) m_qr = QRType(svd.rows(), svd.cols());
  if (svd.m_computeFullU)
    m_workspace.resize(svd.rows());
  else if (svd.m_computeThinU)
    m_workspace.resize(svd.cols());
}

template <>
void qr_preconditioner_impl<MatrixXd, ColPivHouseholderQRPreconditioner, PreconditionIfMoreColsThanRows,
                            true>::allocate(const JacobiSVD<MatrixXd, ColPivHouseholderQRPreconditioner>& svd) {
  if (svd.cols() != m_qr.rows() || svd.rows() != m_qr.cols()) m_qr = QRType(svd.cols(), svd.rows());
  if (svd.m_computeFullV)
    m_workspace.resize(svd.cols());
  else if (svd.m_computeThinV)
    m_workspace.resize(svd.rows());
  m_adjoint.resize(svd.cols(), svd.rows());
}

}  // namespace Eigen::internal

template Eigen::JacobiSVD<Eigen::MatrixXd>& Eigen::JacobiSVD<Eigen::MatrixXd>::compute(const Eigen::MatrixXd&, unsigned int);

namespace phiatint {

Svd jacobisvdfullu(const Eigen::MatrixXd& A) {
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(A, Eigen::ComputeFullU);
  return {svd.singularValues(), svd.matrixU(), {}};
}

Svd jacobisvdthinu(const Eigen::MatrixXd& A) {
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(A, Eigen::ComputeThinU);
  return {svd.singularValues(), svd.matrixU(), {}};
}

}  // namespace phiatint
