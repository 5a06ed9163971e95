/*
 * Polishes an approximate eigenvector of Ts for the eigenvalue 1, and measures on a frequency grid
 * how close the Gram symbol of the autocorrelation comes to being singular. The first step works
 * in symmetric coordinates, the second on the full sequence over the window, so the vector has to
 * be converted in between.
 */
#include "phiatint/sobolev/autocorrelation.h"
#include "phiatint/thresholds.h"
#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <complex>

#include "phiatint/linalg/lu.h"
#include "phiatint/linalg/selfadjoint.h"

namespace phiatint {

namespace {

constexpr int maxrefinements = 6;

// Ts x - x, in long double.
Eigen::VectorXd eigenresidual(const Eigen::MatrixXd& Ts, const Eigen::VectorXd& x) {
  const Eigen::Index n = Ts.rows();
  Eigen::VectorXd res(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    // Near an eigenvector the sum almost cancels; accumulating in long double keeps digits that
    // double would lose where the type is wider.
    long double acc = -(long double)x(i);
    for (Eigen::Index j = 0; j < n; ++j) acc += (long double)Ts(i, j) * (long double)x(j);
    res(i) = double(acc);
  }
  return res;
}

}  // namespace

double refineeigenvector(const Eigen::MatrixXd& Ts, Eigen::VectorXd& u) {
  const Eigen::Index n = Ts.rows();
  u /= u.norm();
  const Eigen::VectorXd border = u;
  Eigen::MatrixXd B = Eigen::MatrixXd::Zero(n + 1, n + 1);
  B.topLeftCorner(n, n) = Ts - Eigen::MatrixXd::Identity(n, n);
  B.topRightCorner(n, 1) = border;
  B.bottomLeftCorner(1, n) = border.transpose();
  const LinearSystem lu(B);
  const double rcond = lu.rcond();
  // Written as a negation so that a NaN ends here too; by now u has been scaled to norm 1.
  if (!(rcond > 1e-14)) return -1.0;
  double mu = 0;
  for (int step = 0; step < maxrefinements; ++step) {
    Eigen::VectorXd rhs(n + 1);
    const Eigen::VectorXd res = eigenresidual(Ts, u);
    long double dot = 0;
    for (Eigen::Index i = 0; i < n; ++i) dot += (long double)border(i) * (long double)u(i);
    rhs.head(n) = -res - mu * border;
    rhs(n) = double(1.0L - dot);
    const Eigen::VectorXd d = lu.solve(rhs);
    u += d.head(n);
    mu += d(n);
    if (d.head(n).norm() <= 1e-17 * u.norm()) break;
  }
  return eigenresidual(Ts, u).norm() / u.norm();
}

double gramratio(const Eigen::VectorXd& Phi, const Window& w, int r, int dims) {
  const int N = dims == 1 ? gramgrid1d : 120;
  const int rr = r * r;
  double least = 1e300, largest = 0;
  for (int s = 0; s < N; ++s)
    for (int t = 0; t < (dims == 1 ? 1 : N); ++t) {
      const double xi1 = 2 * M_PI * s / N, xi2 = 2 * M_PI * t / N;
      Eigen::MatrixXcd G = Eigen::MatrixXcd::Zero(r, r);
      for (long long a1 = -w.rx; a1 <= w.rx; ++a1)
        for (long long a2 = -w.ry; a2 <= w.ry; ++a2) {
          if (!w.holds(a1, a2)) continue;
          const std::complex<double> e = std::polar(1.0, -(double(a1) * xi1 + double(a2) * xi2));
          // Each window point owns r * r consecutive entries, row by row: with r = 2, point 3
          // starts at 12 and its entry (1, 0) is at 14.
          const Eigen::Index at = Eigen::Index(w.point(a1, a2)) * rr;
          for (int p = 0; p < r; ++p)
            for (int q = 0; q < r; ++q) G(p, q) += Phi(at + p * r + q) * e;
        }
      const Eigen::VectorXd ev = hermitianeigenvalues(G);
      least = std::min(least, ev(0));
      largest = std::max(largest, ev(r - 1));
    }
  return largest > 0 ? least / largest : -1.0;
}

}  // namespace phiatint
