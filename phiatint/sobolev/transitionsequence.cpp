/*
 * Applies the transition operator to matrix sequences held on a box and carries them to and from
 * vectors indexed by a window. One step spreads the input through the mask twice, widening the box
 * enough to hold every term, then samples on the lattice of the dilation matrix, which narrows it
 * again. insidewindow tells whether the support fits the window and has to hold before onwindow,
 * which drops whatever lies outside. Sums stay in long double until onwindow narrows them to
 * double.
 */
#include "phiatint/sobolev/transitionsequence.h"

#include <algorithm>
#include <cmath>

namespace phiatint {

namespace {

// Rounds towards minus infinity where C++ truncates towards zero: floordiv(-3, 2) takes -1 and
// subtracts 1, giving -2. So -floordiv(-a, b) is the ceiling of a / b.
long long floordiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The bounding box of the a with M a in the box [c0, c1] x [d0, d1].
void preimagebox(const LatticeMask& P, long long c0, long long c1, long long d0, long long d1, long long box[4]) {
  // In one dimension the bounds are exact. A negative d swaps the ends: d = -2 with [-3, 5] gives
  // ceil(5 / -2) = -2 to floor(-3 / -2) = 1. If the box holds no multiple of d, the range comes
  // out empty, with box[0] = box[1] + 1.
  if (P.dims == 1) {
    const long long d = P.d;
    const long long a = d > 0 ? c0 : c1, b = d > 0 ? c1 : c0;
    box[0] = -floordiv(-a, d);  // ceil(a / d)
    box[1] = floordiv(b, d);
    if (d < 0) {
      box[0] = -floordiv(-c1, d);
      box[1] = floordiv(c0, d);
    }
    box[2] = box[3] = 0;
    return;
  }
  const double det = double(P.m[0] * P.m[3] - P.m[1] * P.m[2]);
  const double inv[4] = {P.m[3] / det, -P.m[1] / det, -P.m[2] / det, P.m[0] / det};
  // A linear map takes its extremes over a rectangle at the corners, so four points of M^-1 bound
  // the whole preimage.
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (long long x : {c0, c1})
    for (long long y : {d0, d1})
      for (int i = 0; i < 2; ++i) {
        const double v = inv[2 * i] * double(x) + inv[2 * i + 1] * double(y);
        lo[i] = std::min(lo[i], v);
        hi[i] = std::max(hi[i], v);
      }
  // The spare point on each side absorbs rounding in the inverse; applytransition tests every
  // point against Y's box, so a superfluous one merely stays zero.
  box[0] = (long long)std::floor(lo[0]) - 1;
  box[1] = (long long)std::ceil(hi[0]) + 1;
  box[2] = (long long)std::floor(lo[1]) - 1;
  box[3] = (long long)std::ceil(hi[1]) + 1;
}

}  // namespace

LatticeSequence zerosequence(long long xlo, long long xhi, long long ylo, long long yhi, int r) {
  LatticeSequence s;
  s.xlo = xlo;
  s.xhi = xhi;
  s.ylo = ylo;
  s.yhi = yhi;
  s.r = r;
  s.v.assign(std::size_t(s.nx() * s.ny() * r * r), 0.0L);
  return s;
}

// With d = 2, a mask on [0, 3] and V on [-3, 3], X covers [-3, 6], Y covers [-6, 6] and the result
// [-3, 3] again.
LatticeSequence applytransition(const LatticeMask& P, const LatticeSequence& V) {
  const int r = P.r, rr = r * r;
  const Box& s = P.box;
  // X(b) = sum_j P_j V(b - j).
  LatticeSequence X = zerosequence(V.xlo + s.xlo, V.xhi + s.xhi, V.ylo + s.ylo, V.yhi + s.yhi, r);
  for (long long x = V.xlo; x <= V.xhi; ++x)
    for (long long y = V.ylo; y <= V.yhi; ++y) {
      const long double* v = V.at(x, y);
      bool zero = true;
      for (int e = 0; e < rr; ++e) zero = zero && v[e] == 0.0L;
      // A zero matrix contributes nothing, so this saves a full pass over the mask.
      if (zero) continue;
      for (long long j1 = s.xlo; j1 <= s.xhi; ++j1)  // 64 bits: a 1-D box may end at INT_MAX
        for (long long j2 = s.ylo; j2 <= s.yhi; ++j2) {
          const double* Pj = P.at(int(j1), int(j2));
          long double* out = X.at(x + j1, y + j2);
          for (int p = 0; p < r; ++p)
            for (int u = 0; u < r; ++u) {
              const double a = Pj[p * r + u];
              if (a == 0.0) continue;
              for (int q = 0; q < r; ++q) out[p * r + q] += (long double)a * v[u * r + q];
            }
        }
    }
  // Y(c) = sum_k X(c + k) P_k^T.
  LatticeSequence Y = zerosequence(X.xlo - s.xhi, X.xhi - s.xlo, X.ylo - s.yhi, X.yhi - s.ylo, r);
  for (long long x = X.xlo; x <= X.xhi; ++x)
    for (long long y = X.ylo; y <= X.yhi; ++y) {
      const long double* v = X.at(x, y);
      bool zero = true;
      for (int e = 0; e < rr; ++e) zero = zero && v[e] == 0.0L;
      if (zero) continue;
      for (long long k1 = s.xlo; k1 <= s.xhi; ++k1)
        for (long long k2 = s.ylo; k2 <= s.yhi; ++k2) {
          const double* Pk = P.at(int(k1), int(k2));
          long double* out = Y.at(x - k1, y - k2);
          for (int p = 0; p < r; ++p)
            for (int t = 0; t < r; ++t) {
              const long double a = v[p * r + t];
              if (a == 0.0) continue;
              // Entry (p, q) of X P_k^T sums X(p, t) P_k(q, t), hence the index q * r + t for the
              // transposed factor.
              for (int q = 0; q < r; ++q) out[p * r + q] += a * (long double)Pk[q * r + t];
            }
        }
    }
  // (T V)(a) = Y(M a) / |det M|.
  long long b[4];
  preimagebox(P, Y.xlo, Y.xhi, Y.ylo, Y.yhi, b);
  LatticeSequence T = zerosequence(b[0], b[1], b[2], b[3], r);
  const double det = double(P.det());
  for (long long x = b[0]; x <= b[1]; ++x)
    for (long long y = b[2]; y <= b[3]; ++y) {
      const auto c = P.apply(x, y);
      // Y vanishes outside its box, and at() does no bounds check.
      if (!Y.inside(c[0], c[1])) continue;
      const long double* v = Y.at(c[0], c[1]);
      long double* out = T.at(x, y);
      for (int e = 0; e < rr; ++e) out[e] = v[e] / (long double)det;
    }
  return T;
}

// The comparison with zero is exact: V's box may reach past the window, but even a tiny residue
// out there gives false.
bool insidewindow(const LatticeSequence& V, const Window& w) {
  const int rr = V.r * V.r;
  for (long long x = V.xlo; x <= V.xhi; ++x)
    for (long long y = V.ylo; y <= V.yhi; ++y) {
      const long double* v = V.at(x, y);
      for (int e = 0; e < rr; ++e)
        if (v[e] != 0.0L && !w.holds(x, y)) return false;
    }
  return true;
}

Eigen::VectorXd onwindow(const LatticeSequence& V, const Window& w) {
  const int rr = V.r * V.r;
  Eigen::VectorXd x = Eigen::VectorXd::Zero(Eigen::Index(w.points() * rr));
  for (long long a1 = -w.rx; a1 <= w.rx; ++a1)
    for (long long a2 = -w.ry; a2 <= w.ry; ++a2) {
      // Window points beyond V's box keep the zero set above.
      if (!w.holds(a1, a2) || !V.inside(a1, a2)) continue;
      const long double* v = V.at(a1, a2);
      for (int e = 0; e < rr; ++e) x(Eigen::Index(w.point(a1, a2) * rr + e)) = double(v[e]);
    }
  return x;
}

// Undoes onwindow: double to long double and back is exact, and box points outside the window stay
// zero.
LatticeSequence fromwindow(const Eigen::VectorXd& x, const Window& w, int r) {
  const int rr = r * r;
  LatticeSequence V = zerosequence(-w.rx, w.rx, -w.ry, w.ry, r);
  for (long long a1 = -w.rx; a1 <= w.rx; ++a1)
    for (long long a2 = -w.ry; a2 <= w.ry; ++a2) {
      if (!w.holds(a1, a2)) continue;
      long double* v = V.at(a1, a2);
      for (int e = 0; e < rr; ++e) v[e] = x(Eigen::Index(w.point(a1, a2) * rr + e));
    }
  return V;
}

}  // namespace phiatint
