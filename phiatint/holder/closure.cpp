/*
 * Grows an orthonormal basis from the columns of S until the matrices of T map its span into
 * itself, up to a rank tolerance, then writes those matrices in a given basis and measures how far
 * they leave its span.
 */
#include "phiatint/holder/closure.h"

#include <algorithm>

#include "phiatint/linalg/qr.h"
#include "phiatint/linalg/svd.h"
#include "phiatint/thresholds.h"

namespace phiatint {

namespace {

// The columns of U (from an SVD of A) whose singular values exceed tol.
Eigen::MatrixXd range(const Eigen::MatrixXd& A, double tol) {
  if (A.cols() == 0) return Eigen::MatrixXd(A.rows(), 0);
  const Svd svd = jacobisvdthinu(A);
  // The count stops at the first value not above tol, so it relies on sigma being in descending
  // order.
  Eigen::Index rank = 0;
  while (rank < svd.sigma.size() && svd.sigma(rank) > tol) ++rank;
  return svd.U.leftCols(rank);
}

}  // namespace

Eigen::MatrixXd invariantclosure(const std::vector<Eigen::MatrixXd>& T, const Eigen::MatrixXd& S, double size) {
  const double tol = holderranktolerance * size;
  Eigen::MatrixXd Q = range(S, holderranktolerance * std::max(1.0, S.norm()));
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& Te : T) {
      Eigen::MatrixXd Y = Te * Q;
      // Projected twice: rounding leaves a remnant along Q after the first pass, which range could
      // take for a new direction.
      Y -= Q * (Q.transpose() * Y);
      Y -= Q * (Q.transpose() * Y);
      Eigen::MatrixXd fresh = range(Y, tol);
      if (fresh.cols() == 0) continue;
      Eigen::MatrixXd joined(Q.rows(), Q.cols() + fresh.cols());
      joined << Q, fresh;
      Q = thinq(joined);
      grew = true;
    }
  }
  return Q;
}

Restriction restrictto(const std::vector<Eigen::MatrixXd>& T, const Eigen::MatrixXd& Q, double size) {
  Restriction r;
  double leak = 0;
  for (const auto& Te : T) {
    r.B.push_back(Q.transpose() * Te * Q);
    // With orthonormal Q, this difference is the part of Te * Q outside the span of Q.
    leak = std::max(leak, (Te * Q - Q * r.B.back()).norm());
    r.norm = std::max(r.norm, r.B.back().norm());
  }
  r.kept = leak <= holderleak * std::max(1.0, size);
  return r;
}

}  // namespace phiatint
