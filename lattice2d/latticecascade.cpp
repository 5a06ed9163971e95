/*
 * Samples a refinable function vector and its wavelet vector at the points M^-n j of a lattice in
 * the plane, by repeated refinement. Values at the integer points form level 0; each further level
 * is a dense array over a bounding box, computed from the one before with the mask shifts scaled
 * by the current power of M. Both final arrays, phi and psi, are read from level n-1. The last
 * pass joins them into one point list, dropping the indices that the boxes hold but neither
 * support box does.
 */
#include "lattice2d/latticecascade.h"

#include <algorithm>
#include <cmath>

#include "memory/storage.h"
#include "phiatint/mask/dilationmatrix.h"
#include "program/runerror.h"

namespace lattice2d {

namespace {

using Matrix = std::array<long long, 4>;  // [[m0, m1], [m2, m3]]

Matrix times(const Matrix& a, const Matrix& b) {
  return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3]};
}

// A real box [xlo, xhi] x [ylo, yhi].
struct Extent {
  double xlo, xhi, ylo, yhi;
};

// The box of A times the corners of e, for a real 2 x 2 matrix A.
Extent image(const std::array<double, 4>& A, const Extent& e) {
  Extent out{1e300, -1e300, 1e300, -1e300};
  for (double x : {e.xlo, e.xhi})
    for (double y : {e.ylo, e.yhi}) {
      const double u = A[0] * x + A[1] * y, v = A[2] * x + A[3] * y;
      out.xlo = std::min(out.xlo, u);
      out.xhi = std::max(out.xhi, u);
      out.ylo = std::min(out.ylo, v);
      out.yhi = std::max(out.yhi, v);
    }
  return out;
}

std::array<double, 4> real(const Matrix& a) { return {double(a[0]), double(a[1]), double(a[2]), double(a[3])}; }

// The determinant is formed in integers before the division and must not be zero.
std::array<double, 4> inverse(const Matrix& a) {
  const double det = double(a[0] * a[3] - a[1] * a[2]);
  return {a[3] / det, -a[1] / det, -a[2] / det, a[0] / det};
}

// The integer points of a real box, widened by the rounding of the corners' images.
struct Level {
  long long xlo = 0, xhi = -1, ylo = 0, yhi = -1;
  int r = 1;
  std::vector<double> v;  // r per point, k1-major
  textio::Booking booked;

  long long ny() const { return yhi - ylo + 1; }
  long long points() const { return (xhi - xlo + 1) * ny(); }
  // Null stands for a value of zero outside the box. With the box [0,1] x [0,2] and r = 2, the
  // point (1,2) starts at (1 * 3 + 2) * 2 = 10, the last pair of 12 values.
  const double* at(long long x, long long y) const {
    if (x < xlo || x > xhi || y < ylo || y > yhi) return nullptr;
    return v.data() + std::size_t(((x - xlo) * ny() + (y - ylo)) * r);
  }
};

Level levelon(const Extent& e, int r) {
  Level L;
  // Without the slack a corner computed as 2.9999999999 instead of 3 would lose index 3 and its
  // whole edge.
  const double slack = 1e-9 * std::max({1.0, std::fabs(e.xlo), std::fabs(e.xhi), std::fabs(e.ylo), std::fabs(e.yhi)});
  L.xlo = (long long)std::ceil(e.xlo - slack);
  L.xhi = (long long)std::floor(e.xhi + slack);
  L.ylo = (long long)std::ceil(e.ylo - slack);
  L.yhi = (long long)std::floor(e.yhi + slack);
  L.r = r;
  if (L.xhi < L.xlo || L.yhi < L.ylo) {
    // Emptying the x range makes points() zero whichever direction was empty, and at() then
    // returns null everywhere.
    L.xhi = L.xlo - 1;
    return L;
  }
  const double bytes = double(L.points()) * r * sizeof(double);
  L.booked = textio::Booking(bytes);
  L.v.assign(std::size_t(L.points()) * std::size_t(r), 0.0);
  return L;
}

// out(j) = sum_k A_k in(j - S k), S = M^(m-1), over out's box.
void refine(const phiatint::LatticeMask& A, const Matrix& S, const Level& in, Level& out) {
  const int r = A.r;
  std::vector<double> sum(std::size_t(r), 0.0);
  for (long long x = out.xlo; x <= out.xhi; ++x)
    for (long long y = out.ylo; y <= out.yhi; ++y) {
      std::fill(sum.begin(), sum.end(), 0.0);
      for (int k1 = A.box.xlo; k1 <= A.box.xhi; ++k1)
        for (int k2 = A.box.ylo; k2 <= A.box.yhi; ++k2) {
          const double* src = in.at(x - (S[0] * k1 + S[1] * k2), y - (S[2] * k1 + S[3] * k2));
          // Terms that fall outside the previous level's box add nothing.
          if (!src) continue;
          const double* Ak = A.at(k1, k2);
          for (int c = 0; c < r; ++c)
            for (int d = 0; d < r; ++d) sum[std::size_t(c)] += Ak[c * r + d] * src[d];
        }
      double* dst = out.v.data() + std::size_t(((x - out.xlo) * out.ny() + (y - out.ylo)) * r);
      std::copy(sum.begin(), sum.end(), dst);
    }
}

}  // namespace

LatticeSamples latticecascade(const phiatint::LatticeMask& P, const phiatint::LatticeMask& Q,
                              const phiatint::IntPoints& pts, const Eigen::VectorXd& values, int n) {
  if (n < 1)
    throw textio::RunError(-1, textio::Kind::argument, "Bad iteration " + std::to_string(n) + ": it must be at least 1.");
  const Matrix M = P.m;
  const int r = P.r;
  // phi's support lies in the attractor of x -> M^-1 (x + k), k in P's box: the real box of it,
  // which may reach past the integer points pts holds.
  const phiatint::AttractorExtent omega = phiatint::attractorextent(M, P.box);
  const Extent phibox{omega.lo[0], omega.hi[0], omega.lo[1], omega.hi[1]};
  // psi = sum_k Q_k phi(M x - k) lives in M^-1 (phi's box + Q's box).
  const Extent psibox = image(inverse(M), Extent{phibox.xlo + Q.box.xlo, phibox.xhi + Q.box.xhi,
                                                 phibox.ylo + Q.box.ylo, phibox.yhi + Q.box.yhi});
  // Level 0 takes its box from pts, since values exist only there; refinement reads zero beyond
  // it.
  Level prev = levelon(Extent{double(pts.box.xlo), double(pts.box.xhi), double(pts.box.ylo), double(pts.box.yhi)}, r);
  for (long long x = prev.xlo; x <= prev.xhi; ++x)
    for (long long y = prev.ylo; y <= prev.yhi; ++y)
      for (int c = 0; c < r; ++c)
        prev.v[std::size_t(((x - prev.xlo) * prev.ny() + (y - prev.ylo)) * r + c)] =
            values(pts.unknown(int(x), int(y), c));
  Matrix power{1, 0, 0, 1};  // M^(m-1)
  for (int m = 1; m < n; ++m) {
    // The box needs M^m while the shifts need M^(m-1), so power advances only after refine. For n
    // = 1 the loop is skipped and level 0 feeds both final sums.
    Level next = levelon(image(real(times(power, M)), phibox), r);
    refine(P, power, prev, next);
    prev = std::move(next);
    power = times(power, M);
  }
  const Matrix Mn = times(power, M);
  Level phi = levelon(image(real(Mn), phibox), r);
  refine(P, power, prev, phi);
  Level psi = levelon(image(real(Mn), psibox), r);
  refine(Q, power, prev, psi);

  LatticeSamples s;
  s.m = M;
  s.n = n;
  s.r = r;
  const long long xlo = std::min(phi.xlo, psi.xlo), xhi = std::max(phi.xhi, psi.xhi);
  const long long ylo = std::min(phi.ylo, psi.ylo), yhi = std::max(phi.yhi, psi.yhi);
  const std::array<double, 4> Minv = inverse(Mn);
  auto inside = [](const Extent& e, double u, double v) {
    const double slack = 1e-9;
    return u >= e.xlo - slack && u <= e.xhi + slack && v >= e.ylo - slack && v <= e.yhi + slack;
  };
  std::vector<double> zero(std::size_t(r), 0.0);
  textio::Booking booked;
  for (long long x = xlo; x <= xhi; ++x)
    for (long long y = ylo; y <= yhi; ++y) {
      const double u = Minv[0] * double(x) + Minv[1] * double(y), v = Minv[2] * double(x) + Minv[3] * double(y);
      // With M = [[1,1],[1,-1]], n = 1 and phi's box [0,2] x [0,2], the array spans [0,4] x
      // [-2,2]; index (0,2) maps back to (1,-1), outside phi's box, and stays only if psi's box
      // holds it.
      if (!inside(phibox, u, v) && !inside(psibox, u, v)) continue;
      // Per point: two indices, two coordinates and r values each of phi and psi.
      booked.add(double(2 * r + 4) * sizeof(double));
      s.points.push_back({x, y});
      s.x.push_back(u);
      s.y.push_back(v);
      const double* a = phi.at(x, y);
      const double* b = psi.at(x, y);
      // A point held by just one of the arrays gets r zeros for the other, which keeps phi and psi
      // aligned with points.
      s.phi.insert(s.phi.end(), a ? a : zero.data(), (a ? a : zero.data()) + r);
      s.psi.insert(s.psi.end(), b ? b : zero.data(), (b ? b : zero.data()) + r);
    }
  return s;
}

}  // namespace lattice2d
