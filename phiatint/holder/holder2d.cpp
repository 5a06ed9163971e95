#include "phiatint/holder/holder2d.h"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "phiatint/holder/closure.h"
#include "phiatint/holder/jsrblocks.h"
#include "phiatint/mask/digits.h"
#include "phiatint/thresholds.h"

namespace phiatint {

namespace {

using Matrices = std::vector<Eigen::MatrixXd>;

// The largest restricted space (above one dimension's holdermaxdimension: the Hermite bicubic
// pair's widened window is 90, its blocks small). The rest as in one dimension (thresholds.h).
constexpr int maxdimension = 100;
// A value at an integer point counts as nonzero above this times the largest (the values are
// vouched for to 1e-10 relative): its point seeds the window.
constexpr double seedtolerance = 1e-8;

bool nonzero(const LatticeMask& P, long long k1, long long k2) {
  if (k1 < P.box.xlo || k1 > P.box.xhi || k2 < P.box.ylo || k2 > P.box.yhi) return false;
  const double* Pk = P.at(int(k1), int(k2));
  for (int c = 0; c < P.r * P.r; ++c)
    if (Pk[c] != 0.0) return true;
  return false;
}

// Every a - b - c for a in A, b in B, c in C, once.
std::vector<LatticePoint> differences(const std::vector<LatticePoint>& A, const std::vector<LatticePoint>& B,
                                      const std::vector<LatticePoint>& C) {
  std::vector<LatticePoint> out;
  for (const auto& a : A)
    for (const auto& b : B)
      for (const auto& c : C) out.push_back({a[0] - b[0] - c[0], a[1] - b[1] - c[1]});
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The window: the points of the attractor of K - D - C (K the mask's support, C = -D) where some
// phi(l + j), l an integer point of R, is nonzero, and every point of the attractor the T_e
// reach from those (column l feeds row j when P_(M j + e - l) is nonzero).
std::vector<LatticePoint> holderwindow(const LatticeMask& P, const std::vector<LatticePoint>& D,
                                       const IntPoints& pts, const IntValues& values) {
  // R = T - T: C = -D (for 2I the square [-1, 1]^2).
  std::vector<LatticePoint> C;
  for (const auto& e : D) C.push_back({-e[0], -e[1]});
  const std::vector<LatticePoint> zero{{0, 0}};
  std::vector<LatticePoint> K;
  for (long long k1 = P.box.xlo; k1 <= P.box.xhi; ++k1)
    for (long long k2 = P.box.ylo; k2 <= P.box.yhi; ++k2)
      if (nonzero(P, k1, k2)) K.push_back({k1, k2});
  const std::vector<LatticePoint> S = attractorpoints(P.m, differences(K, D, C));
  std::vector<LatticePoint> minusDC;
  for (const auto& g : differences(zero, D, C)) minusDC.push_back({-g[0], -g[1]});
  const std::vector<LatticePoint> R = attractorpoints(P.m, minusDC);
  const double top = values.v.size() ? values.v.cwiseAbs().maxCoeff() : 0.0;
  auto phinonzero = [&](long long x, long long y) {
    if (x < pts.box.xlo || x > pts.box.xhi || y < pts.box.ylo || y > pts.box.yhi) return false;
    for (int c = 0; c < pts.r; ++c)
      if (std::abs(values.v(pts.unknown(int(x), int(y), c))) > seedtolerance * top) return true;
    return false;
  };
  std::map<LatticePoint, bool> inwindow;
  for (const auto& j : S) inwindow[j] = false;
  std::vector<LatticePoint> W;
  for (const auto& j : S)
    for (const auto& l : R)
      if (phinonzero(j[0] + l[0], j[1] + l[1])) {
        inwindow[j] = true;
        W.push_back(j);
        break;
      }
  for (std::size_t next = 0; next < W.size(); ++next) {
    const LatticePoint l = W[next];
    for (const auto& j : S) {
      if (inwindow[j]) continue;
      const auto Mj = P.apply(j[0], j[1]);
      for (const auto& e : D)
        if (nonzero(P, Mj[0] + e[0] - l[0], Mj[1] + e[1] - l[1])) {
          inwindow[j] = true;
          W.push_back(j);
          break;
        }
    }
  }
  std::sort(W.begin(), W.end());
  return W;
}

// Where the window is narrower than k + 1 points along an axis, the stencils of order k do not
// fit: it is widened to its bounding box, that box stretched upwards to k + 1 points along each
// axis, as in one dimension (the points added carry no values of phi on R).
std::vector<LatticePoint> widened(std::vector<LatticePoint> W, int k) {
  if (W.empty()) return W;
  long long lo[2] = {W[0][0], W[0][1]}, hi[2] = {W[0][0], W[0][1]};
  for (const auto& j : W)
    for (int i = 0; i < 2; ++i) {
      lo[i] = std::min(lo[i], j[i]);
      hi[i] = std::max(hi[i], j[i]);
    }
  if (hi[0] - lo[0] >= k && hi[1] - lo[1] >= k) return W;
  for (int i = 0; i < 2; ++i) hi[i] = std::max(hi[i], lo[i] + k);
  W.clear();
  for (long long x = lo[0]; x <= hi[0]; ++x)
    for (long long y = lo[1]; y <= hi[1]; ++y) W.push_back({x, y});
  return W;
}

Matrices digitmatrices(const LatticeMask& P, const std::vector<LatticePoint>& D, const std::vector<LatticePoint>& W) {
  const int r = P.r;
  const Eigen::Index n = Eigen::Index(W.size()) * r;
  Matrices T;
  for (const auto& e : D) {
    Eigen::MatrixXd Te = Eigen::MatrixXd::Zero(n, n);
    for (std::size_t i = 0; i < W.size(); ++i) {
      const auto Mj = P.apply(W[i][0], W[i][1]);
      for (std::size_t j = 0; j < W.size(); ++j) {
        const long long k1 = Mj[0] + e[0] - W[j][0], k2 = Mj[1] + e[1] - W[j][1];
        if (!nonzero(P, k1, k2)) continue;
        const double* Pk = P.at(int(k1), int(k2));
        for (int p = 0; p < r; ++p)
          for (int s = 0; s < r; ++s) Te(Eigen::Index(i) * r + p, Eigen::Index(j) * r + s) = Pk[p * r + s];
      }
    }
    T.push_back(std::move(Te));
  }
  return T;
}

// Delta_1^a Delta_2^b (a + b = k) on each component, wherever the stencil's points lie in W.
Eigen::MatrixXd differencestencils(const std::vector<LatticePoint>& W, int r, int k) {
  std::vector<Eigen::VectorXd> columns;
  const Eigen::Index n = Eigen::Index(W.size()) * r;
  auto position = [&](long long x, long long y) -> Eigen::Index {
    const auto it = std::lower_bound(W.begin(), W.end(), LatticePoint{x, y});
    return it != W.end() && (*it)[0] == x && (*it)[1] == y ? Eigen::Index(it - W.begin()) : -1;
  };
  auto choose = [&](int a, int p) {
    double c = 1;
    for (int m = 0; m < p; ++m) c = c * (a - m) / (m + 1);
    return c;
  };
  for (const auto& j : W)
    for (int a = 0; a <= k; ++a) {
      const int b = k - a;
      bool fits = true;
      for (int p = 0; p <= a && fits; ++p)
        for (int q = 0; q <= b && fits; ++q) fits = position(j[0] + p, j[1] + q) >= 0;
      if (!fits) continue;
      for (int c = 0; c < r; ++c) {
        Eigen::VectorXd s = Eigen::VectorXd::Zero(n);
        for (int p = 0; p <= a; ++p)
          for (int q = 0; q <= b; ++q)
            s(position(j[0] + p, j[1] + q) * r + c) = ((p + q) % 2 ? -1.0 : 1.0) * choose(a, p) * choose(b, q);
        columns.push_back(std::move(s));
      }
    }
  Eigen::MatrixXd S(n, Eigen::Index(columns.size()));
  for (std::size_t i = 0; i < columns.size(); ++i) S.col(Eigen::Index(i)) = columns[i];
  return S;
}

std::string sixdecimals(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", x);
  return buf;
}

}  // namespace

Holder holderexponent2d(const LatticeMask& P, int sumrules, bool stableshifts, const IntPoints& pts,
                        const IntValues& values) {
  Holder h;
  h.lowerboundonly = !stableshifts;
  if (!isotropic(P.m)) {
    h.failure = "the dilation matrix is not isotropic, so no one sigma measures the smoothness";
    return h;
  }
  if (sumrules < 1) {
    h.failure = "the mask satisfies no sum rule, so there are no differences to measure it by";
    return h;
  }
  if (!values.found) {
    h.failure = "the values at the integer points are not vouched for, so they place no window";
    return h;
  }
  const int r = P.r, k = sumrules;
  const int polynomials = k * (k + 1) / 2;
  const std::vector<LatticePoint> D = digitset(P.m);
  const std::vector<LatticePoint> W = widened(holderwindow(P, D, pts, values), k);
  h.blocks = int(W.size());
  const long long wanted = (long long)W.size() * r - polynomials;
  if (wanted > maxdimension) {
    h.failure = "the restricted space would have dimension " + std::to_string(wanted) + ", more than " +
                std::to_string(maxdimension);
    return h;
  }
  if (wanted < 1) {
    h.failure = "the window holds no differences of order " + std::to_string(k);
    return h;
  }
  const Matrices T = digitmatrices(P, D, W);
  double size = 0;
  for (const auto& Te : T) size = std::max(size, Te.norm());
  const Eigen::MatrixXd Q = invariantclosure(T, differencestencils(W, r, k), size);
  h.dimension = int(Q.cols());
  if (h.dimension != wanted) {
    h.failure = "the differences of order " + std::to_string(k) + " span an invariant space of dimension " +
                std::to_string(h.dimension) + ", not the window's " + std::to_string(W.size() * std::size_t(r)) +
                " less " + std::to_string(polynomials);
    return h;
  }
  const Restriction restricted = restrictto(T, Q, size);
  if (!restricted.kept) {
    h.failure = "the differences do not span a space the T_e keep (rounding)";
    return h;
  }
  const Matrices& B = restricted.B;
  // Within rounding of 1 counts as 1: phi is not Hölder continuous there (the box on the square).
  const double atleastone = holderatleastone;
  const JsrBracket jsr = blockjsrbracket(B, atleastone);
  h.jsrlower = jsr.lower;
  h.jsrupper = jsr.upper;
  h.vertices = jsr.vertices;
  h.product = jsr.product;
  h.productlength = int(jsr.product.size());
  if (jsr.lower >= atleastone) {
    h.failure = "the joint spectral radius of the restricted T_e is at least 1 (" + sixdecimals(jsr.lower) +
                "), so it bounds no positive exponent";
    return h;
  }
  // -log_sigma x, sigma = |det M|^(1/2).
  const double logsigma = std::log(double(P.det())) / 2;
  auto exponent = [&](double x) { return -std::log(x) / logsigma; };
  h.computed = true;
  const double floor = holderresolution * restricted.norm;
  if (jsr.upper <= floor) {
    h.lower = exponent(floor);
    h.upper = std::numeric_limits<double>::infinity();
    h.note = "the joint spectral radius is below what double precision resolves";
    return h;
  }
  h.lower = exponent(jsr.upper);
  h.upper = jsr.lower > floor ? exponent(jsr.lower) : std::numeric_limits<double>::infinity();
  if (!std::isfinite(h.upper)) h.note = "the products' spectral radii are below what double precision resolves";
  // Differences of order k measure smoothness up to k only.
  if (h.upper >= k - holdertolerance) {
    h.lower = std::min(h.lower, double(k));
    h.upper = std::numeric_limits<double>::infinity();
    h.note = "differences of order " + std::to_string(k) + " measure no further";
  }
  h.exact = h.upper - h.lower <= holdertolerance;
  if (std::isfinite(h.upper) && h.upper - h.lower > widebracket)
    h.note = jsr.polytope ? "the invariant polytope's bound lies above every product's spectral radius found"
                          : "no invariant polytope closed within " + std::to_string(jsr.vertices) +
                                " vertices; the upper end is a norm of products";
  return h;
}

}  // namespace phiatint
