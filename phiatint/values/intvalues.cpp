#include "phiatint/values/intvalues.h"
#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "phiatint/linalg/qr.h"
#include "phiatint/linalg/svd.h"

namespace phiatint {

namespace {

constexpr int maxrefinements = 4;

// e - B v with B = [T - I; s] and e = [0; 1], each entry accumulated in long double.
Eigen::VectorXd residual(const Eigen::MatrixXd& T, const Eigen::VectorXd& s, const Eigen::VectorXd& v) {
  const Eigen::Index n = T.rows();
  Eigen::VectorXd res(n + 1);
  for (Eigen::Index i = 0; i < n; ++i) {
    long double acc = -(long double)v(i);
    for (Eigen::Index j = 0; j < n; ++j) acc += (long double)T(i, j) * (long double)v(j);
    // acc holds ((T - I) v)(i), so the sign flips to give e - B v, whose entry here is 0 minus
    // that.
    res(i) = -double(acc);
  }
  long double acc = -1.0L;
  for (Eigen::Index j = 0; j < n; ++j) acc += (long double)s(j) * (long double)v(j);
  res(n) = -double(acc);
  return res;
}

// Polishes the solution of the consistent full-rank system B v = e: at most maxrefinements
// steps, until a step changes nothing.
void refine(const Eigen::MatrixXd& T, const Eigen::VectorXd& s, Eigen::VectorXd& v) {
  const Eigen::Index n = T.rows();
  Eigen::MatrixXd B(n + 1, n);
  B.topRows(n) = T - Eigen::MatrixXd::Identity(n, n);
  B.row(n) = s.transpose();
  const LeastSquares qr(B);
  for (int step = 0; step < maxrefinements; ++step) {
    // The residual is formed in extended precision, so the correction still carries information
    // although the factorisation is in double.
    Eigen::VectorXd next = v + qr.solve(residual(T, s, v));
    if (next == v) break;
    v = next;
  }
}

void dropnoise(Eigen::VectorXd& v) {
  double big = v.cwiseAbs().maxCoeff();
  for (double& x : v)
    if (std::fabs(x) <= zerotolerance * big) x = 0.0;
}

}  // namespace

Eigen::VectorXd sumrow(const IntPoints& pts, const Eigen::VectorXd& y) {
  Eigen::VectorXd s(pts.unknowns());
  for (long long p = 0; p < pts.points(); ++p)
    for (int c = 0; c < pts.r; ++c) s(Eigen::Index(p * pts.r + c)) = y(c);
  return s;
}

IntValues intvalues(const Eigen::MatrixXd& T, const IntPoints& pts, const Eigen::VectorXd& y) {
  IntValues out;
  const Eigen::Index n = T.rows();
  const Eigen::VectorXd s = sumrow(pts, y);
  const Eigen::MatrixXd A = T - Eigen::MatrixXd::Identity(n, n);

  const Svd svd = bdcsvdfullv(A);
  const Eigen::VectorXd& sigma = svd.sigma;  // decreasing
  const double tol = kerneltolerance * std::max(1.0, sigma(0));
  // The singular values decrease, so the null directions are counted from the end.
  int g = 0;
  while (g < n && sigma(n - 1 - g) <= tol) ++g;
  out.eigenspacedim = g;
  if (g == 0) {
    out.failure = "the operator at the integer points has no eigenvector for the eigenvalue 1";
    return out;
  }

  // v = K c with K an orthonormal basis of the eigenspace and c the shortest vector with
  // (s K) c = 1.
  const Eigen::MatrixXd K = svd.V.rightCols(g);
  const Eigen::VectorXd c = K.transpose() * s;
  if (c.norm() <= kerneltolerance * s.norm()) {
    out.failure = "every eigenvector for the eigenvalue 1 has y . sum_j phi(j) = 0, so none can be "
                  "scaled to a partition of unity";
    return out;
  }
  // With c = (3, 4) the coefficients are (0.12, 0.16), and 3 * 0.12 + 4 * 0.16 = 1.
  out.v = K * (c / c.squaredNorm());
  // For g > 1 the one row s leaves g - 1 directions free, so B lacks the full rank refine needs.
  if (g == 1) refine(T, s, out.v);
  dropnoise(out.v);

  // Measured after dropnoise, so the residual includes what zeroing small entries cost.
  Eigen::VectorXd res = residual(T, s, out.v);
  out.residual = res.head(n).cwiseAbs().maxCoeff() / out.v.cwiseAbs().maxCoeff();
  out.normalisation = 1.0 - res(n);
  out.found = true;
  return out;
}

void vouch(IntValues& values, int atone, double scale) {
  if (!values.found) return;
  char text[400];
  // This test comes first because a NaN residual compares false with the bound below and would
  // pass.
  if (!values.v.allFinite() || !std::isfinite(values.residual)) {
    values.failure = "the values found are not finite numbers";
  } else if (values.eigenspacedim > atone) {
    std::snprintf(text, sizeof text,
                  "T - I has %d independent null vectors, but only %d eigenvalues of T lie at 1: the "
                  "operator is too ill-conditioned to tell whether 1 is an eigenvalue, so no values "
                  "can be vouched for",
                  values.eigenspacedim, atone);
    values.failure = text;
  } else if (values.residual > residualtolerance * scale) {
    std::snprintf(text, sizeof text,
                  "the values found satisfy T phi = phi only to %.3g (relative), more than %.3g (%.0e "
                  "times the operator's scale %.6g), so they cannot be vouched for",
                  values.residual, residualtolerance * scale, residualtolerance, scale);
    values.failure = text;
  } else {
    return;
  }
  values.found = false;
}

}  // namespace phiatint
