/*
 * Reorders a Schur form by swaps of neighbours: each swap takes one rotation from givens and
 * applies it to the rows and columns of U, to Q and to c, and the moves chain such swaps.
 */
#include "phiatint/linalg/orderedschur.h"

#include <cmath>
#include <complex>

namespace phiatint {

namespace {

using C = std::complex<double>;

// x' = cs x + sn y, y' = cs y - conj(sn) x.
inline void rotate(C& x, C& y, double cs, C sn) {
  // The new x waits in t because y still needs the old one.
  const C t = cs * x + sn * y;
  y = cs * y - std::conj(sn) * x;
  x = t;
}

// cs, sn with [cs sn; -conj(sn) cs] [f; g] = [r; 0].
void givens(C f, C g, double& cs, C& sn) {
  if (g == C(0)) {
    cs = 1;
    sn = 0;
    return;
  }
  if (f == C(0)) {
    cs = 0;
    sn = std::conj(g) / std::abs(g);
    return;
  }
  // For f = 3, g = 4 this gives cs = 0.6, sn = 0.8 and r = 5.
  const double af = std::abs(f), ag = std::abs(g), d = std::hypot(af, ag);
  cs = af / d;
  sn = (f / af) * std::conj(g) / d;
}

}  // namespace

void swapdiagonal(Eigen::MatrixXcd& U, Eigen::Index k, Eigen::MatrixXcd* Q, Eigen::VectorXcd* c) {
  const Eigen::Index n = U.rows();
  const C t11 = U(k, k), t22 = U(k + 1, k + 1);
  if (t11 == t22) return;
  double cs;
  C sn;
  // (U(k,k+1), t22 - t11) is the 2x2 block's eigenvector for t22; turning it onto the first axis
  // puts t22 first.
  givens(U(k, k + 1), t22 - t11, cs, sn);
  for (Eigen::Index j = k + 2; j < n; ++j) rotate(U(k, j), U(k + 1, j), cs, sn);
  for (Eigen::Index i = 0; i < k; ++i) rotate(U(i, k), U(i, k + 1), cs, std::conj(sn));
  // Set exactly, free of rounding; U(k,k+1) keeps its value under this rotation.
  U(k, k) = t22;
  U(k + 1, k + 1) = t11;
  if (Q)
    for (Eigen::Index i = 0; i < n; ++i) rotate((*Q)(i, k), (*Q)(i, k + 1), cs, std::conj(sn));
  if (c) rotate((*c)(k), (*c)(k + 1), cs, sn);
}

void movedown(Eigen::MatrixXcd& U, Eigen::Index from, Eigen::Index to, Eigen::MatrixXcd* Q, Eigen::VectorXcd* c) {
  for (Eigen::Index k = from; k < to; ++k) swapdiagonal(U, k, Q, c);
}

void moveup(Eigen::MatrixXcd& U, Eigen::Index from, Eigen::Index to, Eigen::MatrixXcd* Q, Eigen::VectorXcd* c) {
  // From 3 to 1 this swaps at 2, then at 1; the entries passed keep their order.
  for (Eigen::Index k = from; k > to; --k) swapdiagonal(U, k - 1, Q, c);
}

}  // namespace phiatint
