#include "phiatint/holder/jsrblocks.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "phiatint/holder/closure.h"
#include "phiatint/linalg/eigen.h"
#include "phiatint/linalg/svd.h"

namespace phiatint {

namespace {

using Matrices = std::vector<Eigen::MatrixXd>;

// The part of the B_e leaving a subspace, relative to their size, below which it is kept.
constexpr double leaktolerance = 1e-10;

Matrices transposed(const Matrices& B) {
  Matrices out;
  for (const auto& Be : B) out.push_back(Be.transpose());
  return out;
}

double sizeof_(const Matrices& B) {
  double size = 0;
  for (const auto& Be : B) size = std::max(size, Be.norm());
  return size;
}

// A proper subspace every B_e maps into itself (orthonormal columns), or none (0 columns).
Eigen::MatrixXd invariantsubspace(const Matrices& B) {
  const Eigen::Index n = B[0].rows();
  const double size = sizeof_(B);
  Eigen::MatrixXd G = Eigen::MatrixXd::Zero(n, n);
  for (std::size_t e = 0; e < B.size(); ++e) G += std::sqrt(double(e) + 2) * B[e];
  const Eigenpairs ep = eigenpairs(G);
  for (Eigen::Index i = 0; i < ep.values.size(); ++i) {
    if (ep.values(i).imag() < 0) continue;  // its conjugate gives the same real pair
    Eigen::MatrixXd S(n, ep.values(i).imag() > 0 ? 2 : 1);
    S.col(0) = ep.vectors.col(i).real();
    if (S.cols() == 2) S.col(1) = ep.vectors.col(i).imag();
    if (S.norm() == 0.0) continue;
    const Eigen::MatrixXd Q = invariantclosure(B, S, size);
    if (Q.cols() == 0 || Q.cols() == n) continue;
    double leak = 0;
    for (const auto& Be : B) leak = std::max(leak, (Be * Q - Q * (Q.transpose() * Be * Q)).norm());
    if (leak <= leaktolerance * std::max(1.0, size)) return Q;
  }
  return Eigen::MatrixXd(n, 0);
}

Eigen::MatrixXd complementof(const Eigen::MatrixXd& Q) {
  const Svd svd = jacobisvdfullu(Q);
  return svd.U.rightCols(Q.rows() - Q.cols());
}

// The diagonal blocks of the B_e in a basis of nested invariant subspaces.
void splitinto(const Matrices& B, std::vector<Matrices>& blocks) {
  const Eigen::Index n = B[0].rows();
  if (n > 1) {
    Eigen::MatrixXd S = invariantsubspace(B), C;
    if (S.cols() > 0) {
      C = complementof(S);
    } else {
      // A subspace the B_e^T keep: its complement is one the B_e keep.
      const Eigen::MatrixXd St = invariantsubspace(transposed(B));
      if (St.cols() > 0) {
        S = complementof(St);
        C = St;
      }
    }
    if (S.cols() > 0) {
      Matrices onS, onC;
      for (const auto& Be : B) {
        onS.push_back(S.transpose() * Be * S);
        onC.push_back(C.transpose() * Be * C);
      }
      splitinto(onS, blocks);
      splitinto(onC, blocks);
      return;
    }
  }
  blocks.push_back(B);
}

}  // namespace

JsrBracket blockjsrbracket(const Matrices& B, double enough) {
  if (B.empty() || B[0].rows() == 0) return jsrbracket(B, enough);
  std::vector<Matrices> blocks;
  splitinto(B, blocks);
  JsrBracket out;
  out.polytope = true;
  bool first = true;
  for (const Matrices& block : blocks) {
    const JsrBracket b = jsrbracket(block, enough);
    if (first || b.lower > out.lower) {
      out.lower = b.lower;
      out.product = b.product;
    }
    out.upper = first ? b.upper : std::max(out.upper, b.upper);
    out.polytope = out.polytope && b.polytope;
    out.vertices += b.vertices;
    first = false;
    if (out.lower >= enough) {
      out.upper = std::numeric_limits<double>::infinity();
      break;
    }
  }
  return out;
}

}  // namespace phiatint
