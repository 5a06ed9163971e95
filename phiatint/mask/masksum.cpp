#include "phiatint/mask/masksum.h"
#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "phiatint/linalg/eigen.h"
#include "phiatint/linalg/svd.h"

namespace phiatint {

namespace {

// Entries of M summed over the box in the order k1, then k2, as gridcasc prints them.
Eigen::MatrixXd sumofmask(const LatticeMask& P) {
  const Box& s = P.box;
  const int r = P.r;
  Eigen::MatrixXd M(r, r);
  for (int c = 0; c < r; ++c)
    for (int d = 0; d < r; ++d) {
      double sum = 0.0;
      for (std::int64_t k1 = s.xlo; k1 <= s.xhi; ++k1)  // 64 bits: a 1-D box may end at INT_MAX
        for (int k2 = s.ylo; k2 <= s.yhi; ++k2) sum += P.at(k1, k2)[c * r + d];
      M(c, d) = sum;
    }
  return M;
}

// A unit vector z with z (M - lambda I) = 0 as nearly as the SVD finds one, rescaled so that
// its entry of largest modulus is exactly 1.
Eigen::VectorXd lefteigenvector(const Eigen::MatrixXd& M, double lambda) {
  Eigen::MatrixXd A = M - lambda * Eigen::MatrixXd::Identity(M.rows(), M.cols());
  Eigen::VectorXd y = jacobisvdfullu(A).U.col(M.rows() - 1);
  Eigen::Index big = 0;
  y.cwiseAbs().maxCoeff(&big);
  y /= y(big);
  y(big) = 1.0;
  return y;
}

}  // namespace

MaskSum checkmasksum(const LatticeMask& P) {
  MaskSum m;
  m.det = int(P.det());
  const double det = m.det;
  m.M = sumofmask(P);
  Eigen::VectorXcd ev = eigenvalues(m.M);
  m.eigenvalues = bymodulus(ev);

  const double tol = det * dettolerance;
  int dets = 0;
  double largestother = 0.0;
  double nearest = 0.0;
  for (std::complex<double> l : m.eigenvalues) {
    if (std::abs(l - det) <= tol) {
      ++dets;
    } else {
      largestother = std::max(largestother, std::abs(l));
    }
    bool real = std::abs(l.imag()) <= 1e-12 * std::max(1.0, std::abs(l));
    if (real && (!m.hasy || std::abs(l.real() - det) < std::abs(nearest - det))) {
      m.hasy = true;
      nearest = l.real();
    }
  }
  m.hasdet = dets > 0;
  m.detdominant = dets == 1 && largestother < det - tol;
  if (m.hasy) {
    m.lambda = m.hasdet ? det : nearest;
    m.y = lefteigenvector(m.M, m.lambda);
  }
  return m;
}

Eigen::VectorXcd bymodulus(const Eigen::VectorXcd& ev) {
  std::vector<std::complex<double>> sorted(ev.data(), ev.data() + ev.size());
  std::stable_sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return std::abs(a) > std::abs(b); });
  return Eigen::Map<Eigen::VectorXcd>(sorted.data(), Eigen::Index(sorted.size()));
}

}  // namespace phiatint
