// Reordering a complex Schur form: after any moves the form still reproduces the matrix, stays
// triangular, holds the same eigenvalues, and the coefficients carried along are those of the
// new unitary factor.
#include <gtest/gtest.h>

#include <Eigen/Core>

#include "phiatint/linalg/orderedschur.h"
#include "phiatint/linalg/schur.h"

using namespace phiatint;

TEST(OrderedSchur, MovesKeepTheFormAndTheCoefficients) {
  const Eigen::Index n = 24;
  std::srand(7);
  const Eigen::MatrixXd A = Eigen::MatrixXd::Random(n, n);
  const Eigen::VectorXd v = Eigen::VectorXd::Random(n);
  const ComplexSchurForm schur = complexschur(A.cast<std::complex<double>>());
  Eigen::MatrixXcd U = schur.T, Q = schur.U;
  Eigen::VectorXcd c = Q.adjoint() * v.cast<std::complex<double>>();
  const Eigen::VectorXcd before = U.diagonal();
  movedown(U, 0, n - 1, &Q, &c);
  moveup(U, n - 2, 3, &Q, &c);
  movedown(U, 5, 17, &Q, &c);
  EXPECT_LT((Q * U * Q.adjoint() - A.cast<std::complex<double>>()).norm(), 1e-12 * A.norm());
  EXPECT_LT((Q.adjoint() * Q - Eigen::MatrixXcd::Identity(n, n)).norm(), 1e-13);
  EXPECT_LT(U.triangularView<Eigen::StrictlyLower>().toDenseMatrix().norm(), 1e-300);
  EXPECT_LT((c - Q.adjoint() * v.cast<std::complex<double>>()).norm(), 1e-13 * v.norm());
  EXPECT_EQ(U(n - 1, n - 1), before(0));
  for (Eigen::Index i = 0; i < n; ++i) {
    bool found = false;
    for (Eigen::Index j = 0; j < n; ++j) found = found || U(j, j) == before(i);
    EXPECT_TRUE(found) << i;
  }
}
