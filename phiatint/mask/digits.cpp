/*
 * Picks coset representatives and attractor points by testing integer points of a finite box one
 * by one. digitset keeps a point when the key cosetof gives it is new; attractorpoints starts with
 * the whole box from attractorbox and strikes points out until the rest sustain one another. Only
 * that box comes from floating point; the tests themselves are in integers.
 */
#include "phiatint/mask/digits.h"

#include <algorithm>
#include <cstdlib>

namespace phiatint {

namespace {

// The remainder % takes the sign of a, so the second reduction turns -1 modulo 4 into 3. m must be
// positive.
long long modulo(long long a, long long m) { return ((a % m) + m) % m; }

// The coset of x as adj(M) x modulo |det M| (equal exactly for points of one coset).
LatticePoint cosetof(const DilationMatrix& m, long long x, long long y) {
  const long long det = std::llabs(m[0] * m[3] - m[1] * m[2]);
  return {modulo(m[3] * x - m[1] * y, det), modulo(-m[2] * x + m[0] * y, det)};
}

}  // namespace

std::vector<LatticePoint> digitset(const DilationMatrix& m) {
  const long long det = std::llabs(m[0] * m[3] - m[1] * m[2]);
  std::vector<LatticePoint> digits, cosets;
  for (long long x = 0; x < det && (long long)digits.size() < det; ++x)
    for (long long y = 0; y < det && (long long)digits.size() < det; ++y) {
      const LatticePoint c = cosetof(m, x, y);
      // For 2I the key of (0, 2) is (0, 4 mod 4) = (0, 0), which (0, 0) already holds, so it is
      // skipped; (0, 0), (0, 1), (1, 0) and (1, 1) remain.
      if (std::find(cosets.begin(), cosets.end(), c) != cosets.end()) continue;
      cosets.push_back(c);
      digits.push_back({x, y});
    }
  return digits;
}

std::vector<LatticePoint> attractorpoints(const DilationMatrix& m, const std::vector<LatticePoint>& G) {
  if (G.empty()) return {};
  Box offsets{int(G[0][0]), int(G[0][0]), int(G[0][1]), int(G[0][1])};
  for (const LatticePoint& g : G) {
    offsets.xlo = std::min(offsets.xlo, int(g[0]));
    offsets.xhi = std::max(offsets.xhi, int(g[0]));
    offsets.ylo = std::min(offsets.ylo, int(g[1]));
    offsets.yhi = std::max(offsets.yhi, int(g[1]));
  }
  const Box b = attractorbox(m, offsets);
  const long long nx = (long long)b.xhi - b.xlo + 1, ny = (long long)b.yhi - b.ylo + 1;
  if (nx <= 0 || ny <= 0) return {};
  std::vector<char> in(std::size_t(nx * ny), 1);
  auto index = [&](long long x, long long y) -> long long {
    if (x < b.xlo || x > b.xhi || y < b.ylo || y > b.yhi) return -1;
    return (x - b.xlo) * ny + (y - b.ylo);
  };
  // Striking a point can strand one visited earlier in the sweep, so sweeps repeat until one
  // removes nothing. For 3I and G = {(0, 0), (4, 0)} the box is x = 0..2, y = 0: (1, 0) leads to
  // (3, 0) or (-1, 0), both outside, and goes, while (0, 0) and (2, 0) lead to themselves.
  for (bool removed = true; removed;) {
    removed = false;
    for (long long x = b.xlo; x <= b.xhi; ++x)
      for (long long y = b.ylo; y <= b.yhi; ++y) {
        if (!in[std::size_t(index(x, y))]) continue;
        const long long mx = m[0] * x + m[1] * y, my = m[2] * x + m[3] * y;
        bool successor = false;
        for (const LatticePoint& g : G) {
          const long long i = index(mx - g[0], my - g[1]);
          if (i >= 0 && in[std::size_t(i)]) {
            successor = true;
            break;
          }
        }
        if (!successor) {
          in[std::size_t(index(x, y))] = 0;
          removed = true;
        }
      }
  }
  std::vector<LatticePoint> points;
  for (long long x = b.xlo; x <= b.xhi; ++x)
    for (long long y = b.ylo; y <= b.yhi; ++y)
      if (in[std::size_t(index(x, y))]) points.push_back({x, y});
  return points;
}

}  // namespace phiatint
