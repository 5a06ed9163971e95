/*
 * Finds the finite set of lattice points that serves as the transition operator's window, and
 * numbers them. One dimension and the standard dilation have a closed form, a full box. Other
 * matrices start from a fully marked square and lose points until a pass changes nothing, with
 * prefix sums answering each rectangle query in four lookups.
 */
#include "phiatint/sobolev/window.h"

#include <algorithm>

#include "phiatint/mask/dilationmatrix.h"

namespace phiatint {

namespace {

Window boxwindow(long long rx, long long ry) {
  Window w;
  w.rx = rx;
  w.ry = ry;
  w.count = w.boxpoints();
  return w;
}

// Marks on the box [-R, R]^2 (x-major).
struct Marks {
  int R = 0;
  std::vector<int> on;
  // Prefix sums for counting the marks in a rectangle.
  std::vector<long long> sum;
  int side() const { return 2 * R + 1; }
  // Entry (i, j) counts the marks in the first i rows and j columns; the zero border spares the
  // recurrence its edge cases. Has to be rerun whenever on changes, before any() is asked.
  void prefix() {
    const int n = side();
    sum.assign(std::size_t(n + 1) * std::size_t(n + 1), 0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        sum[std::size_t(i + 1) * (n + 1) + (j + 1)] = on[std::size_t(i) * n + j] + sum[std::size_t(i) * (n + 1) + (j + 1)] +
                                                      sum[std::size_t(i + 1) * (n + 1) + j] - sum[std::size_t(i) * (n + 1) + j];
  }
  // Whether a mark lies in [x0, x1] x [y0, y1].
  bool any(long long x0, long long x1, long long y0, long long y1) const {
    // Clipping treats points off the square as unmarked: with R = 1, [0, 5] x [-4, -1] becomes [0,
    // 1] x [-1, -1], so i0 = 1, i1 = 3, j0 = 0, j1 = 1.
    x0 = std::max<long long>(x0, -R);
    y0 = std::max<long long>(y0, -R);
    x1 = std::min<long long>(x1, R);
    y1 = std::min<long long>(y1, R);
    if (x0 > x1 || y0 > y1) return false;
    const int n = side();
    auto S = [&](long long i, long long j) { return sum[std::size_t(i) * (n + 1) + std::size_t(j)]; };
    const long long i0 = x0 + R, i1 = x1 + R + 1, j0 = y0 + R, j1 = y1 + R + 1;
    return S(i1, j1) - S(i0, j1) - S(i1, j0) + S(i0, j0) > 0;
  }
};

Window matrixwindow(const LatticeMask& P) {
  const int Dx = P.box.xhi - P.box.xlo, Dy = P.box.yhi - P.box.ylo;
  const Box around = attractorbox(P.m, Box{-Dx, Dx, -Dy, Dy});
  // A window whose bounding box alone is past what phiatint takes on is refused whole.
  const long long R = 1 + std::max<long long>({-(long long)around.xlo, around.xhi, -(long long)around.ylo, around.yhi});
  // R = 4095 (8191^2 points) is still iterated, 4096 is not.
  if ((2 * R + 1) * (2 * R + 1) > (1LL << 26)) return boxwindow(R, R);
  Marks s;
  s.R = int(R);
  const int n = s.side();
  s.on.assign(std::size_t(n) * n, 1);
  // G preserves inclusion and the first pass can only unmark, so the marks shrink step by step.
  // The origin survives, since D, taken here as the whole box of index differences, contains 0.
  for (int step = 0; step < 100000; ++step) {
    s.prefix();
    std::vector<int> next(s.on.size(), 0);
    for (int x = -s.R; x <= s.R; ++x)
      for (int y = -s.R; y <= s.R; ++y) {
        const auto b = P.apply(x, y);
        next[std::size_t(x + s.R) * n + std::size_t(y + s.R)] = s.any(b[0] - Dx, b[0] + Dx, b[1] - Dy, b[1] + Dy);
      }
    if (next == s.on) break;
    s.on = std::move(next);
  }
  Window w;
  for (int x = -s.R; x <= s.R; ++x)
    for (int y = -s.R; y <= s.R; ++y)
      if (s.on[std::size_t(x + s.R) * n + std::size_t(y + s.R)]) {
        w.rx = std::max<long long>(w.rx, std::abs(x));
        w.ry = std::max<long long>(w.ry, std::abs(y));
      }
  w.box = false;
  w.count = 0;
  w.number.assign(std::size_t(w.boxpoints()), -1);
  for (int x = -w.rx; x <= w.rx; ++x)
    for (int y = -w.ry; y <= w.ry; ++y)
      if (s.on[std::size_t(x + s.R) * n + std::size_t(y + s.R)]) w.number[std::size_t(w.boxindex(x, y))] = w.count++;
  // For a full box boxindex yields the same numbers, so the table can go.
  if (w.count == w.boxpoints()) {
    w.box = true;
    w.number.clear();
  }
  return w;
}

}  // namespace

Window transitionwindow(const LatticeMask& P) {
  if (P.dims == 2 && !isstandard(P.m)) return matrixwindow(P);
  // For a mask on [0, 3] and dilation 2 this gives rx = 3: 2a + [-3, 3] meets [-3, 3] just for |a|
  // <= 3.
  const long long D1 = P.dilation() - 1;
  return boxwindow(((long long)P.box.xhi - P.box.xlo) / D1, P.dims == 2 ? ((long long)P.box.yhi - P.box.ylo) / D1 : 0);
}

// Dividing the limit first keeps the product from overflowing.
long long windowunknowns(const Window& w, int r) {
  const long long rr = (long long)r * r;
  return w.points() > Window::toomany / rr ? Window::toomany : w.points() * rr;
}

}  // namespace phiatint
