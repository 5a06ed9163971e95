/*
 * Builds refinement masks in one and two dimensions, writes them as mask file text and reads a
 * value file back for comparison. The 1-D masks can be combined by tensor into 2-D ones, and
 * either kind goes through masktext to become program input. Coefficients are r by r blocks stored
 * row by row, and the masks named here are scaled to sum to 2 in 1-D and 4 in 2-D.
 */
#include "tests/phiatint/masks.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

#include "tests/common/runprogram.h"
#include "tests/phiatint/boxspline.h"

Mask1 scalar1(int lo, std::vector<double> a) {
  Mask1 m;
  m.lo = lo;
  for (double v : a) m.coef.push_back({v});
  return m;
}

Mask2 tensor(const Mask1& A, const Mask1& B) {
  Mask2 m;
  m.r = A.r * B.r;
  m.xlo = A.lo;
  m.xhi = A.lo + int(A.coef.size()) - 1;
  m.ylo = B.lo;
  m.yhi = B.lo + int(B.coef.size()) - 1;
  for (std::size_t i = 0; i < A.coef.size(); ++i)
    for (std::size_t j = 0; j < B.coef.size(); ++j) {
      // Kronecker product with A's component as the slow index. With A.r = B.r = 2, ca = 1, cb =
      // 0, da = 0, db = 1 gives row 2, column 1, so entry 2 * 4 + 1 = 9.
      std::vector<double> c(std::size_t(m.r * m.r));
      for (int ca = 0; ca < A.r; ++ca)
        for (int cb = 0; cb < B.r; ++cb)
          for (int da = 0; da < A.r; ++da)
            for (int db = 0; db < B.r; ++db)
              c[std::size_t((ca * B.r + cb) * m.r + da * B.r + db)] =
                  A.coef[i][std::size_t(ca * A.r + da)] * B.coef[j][std::size_t(cb * B.r + db)];
      m.coef[{A.lo + int(i), B.lo + int(j)}] = c;
    }
  return m;
}

// The outer index of rows is x and the inner one y. Zeros are not stored but still count in the
// range, which is taken from the first row, so rows must not be empty.
Mask2 scalar2(int xlo, int ylo, const std::vector<std::vector<double>>& rows) {
  Mask2 m;
  m.xlo = xlo;
  m.xhi = xlo + int(rows.size()) - 1;
  m.ylo = ylo;
  m.yhi = ylo + int(rows[0].size()) - 1;
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows[i].size(); ++j)
      if (rows[i][j] != 0) m.coef[{xlo + int(i), ylo + int(j)}] = {rows[i][j]};
  return m;
}

Mask2 scaled(Mask2 m, double factor) {
  for (auto& [k, c] : m.coef)
    for (double& v : c) v *= factor;
  return m;
}

// Offsets count from the low corner, so they cannot be negative and -1 is free to end the list.
// Seventeen digits bring each double back unchanged.
std::string masktext(const Mask2& m) {
  std::string t = format("%d %d %d %d\n", m.xlo, m.xhi, m.ylo, m.yhi);
  for (const auto& [k, c] : m.coef) {
    t += format("%d %d", k.first - m.xlo, k.second - m.ylo);
    for (double v : c) t += format(" %.17g", v);
    t += "\n";
  }
  return t + "-1\n";
}

std::string masktext(const Mask1& m) {
  std::string t = format("%d %d\n", m.lo, m.lo + int(m.coef.size()) - 1);
  for (const auto& c : m.coef) {
    for (double v : c) t += format(" %.17g", v);
    t += "\n";
  }
  return t;
}

Mask1 hermite() {
  return {-1, 2, {{0.5, 0.75, -0.125, -0.125}, {1, 0, 0, 0.5}, {0.5, -0.75, 0.125, -0.125}}};
}
Mask1 hat1() { return scalar1(0, {0.5, 1, 0.5}); }
Mask1 cubic1() { return scalar1(0, {0.125, 0.5, 0.75, 0.5, 0.125}); }
Mask1 daubechies4() {
  const double s = std::sqrt(3.0);
  return scalar1(0, {(1 + s) / 4, (3 + s) / 4, (3 - s) / 4, (1 - s) / 4});
}

PhiatInt parsephiatint(const std::string& text, int r) {
  PhiatInt p;
  std::istringstream in(text);
  if (!(in >> p.xlo >> p.xhi >> p.ylo >> p.yhi)) return p;
  for (;;) {
    int i = 0, j = 0;
    if (!(in >> i)) return p;
    // A negative first offset is the terminator; ok can become true only past it, and only if
    // nothing follows.
    if (i < 0) break;
    if (!(in >> j)) return p;
    std::vector<double> v(std::size_t(r), 0.0);
    for (double& x : v) {
      std::string word;
      if (!(in >> word)) return p;
      x = std::strtod(word.c_str(), nullptr);  // as "%lf" reads it
    }
    p.values[{p.xlo + i, p.ylo + j}] = v;
  }
  std::string rest;
  p.ok = !(in >> rest);
  return p;
}

long long ulps(double a, double b) {
  auto key = [](double x) {
    std::int64_t i;
    std::memcpy(&i, &x, sizeof i);
    // Maps negative doubles below zero in order, so adjacent doubles differ by 1 and -0.0 gets the
    // same key as 0.0.
    return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
  };
  long long d = (long long)(key(a) - key(b));
  return d < 0 ? -d : d;
}

Mask2 courant() { return scalar2(0, 0, {{0, 0.5, 0.5}, {0.5, 1, 0.5}, {0.5, 0.5, 0}}); }
Mask2 box4() {
  return scaled(scalar2(0, 0, {{0, 0, 1, 2, 1}, {0, 2, 6, 6, 2}, {1, 6, 10, 6, 1}, {2, 6, 6, 2, 0}, {1, 2, 1, 0, 0}}),
                1.0 / 16);
}

// The box spline of the directions as a mask file's content (boxspline.h).
Mask2 boxspline(const std::vector<std::pair<int, int>>& dirs) {
  const BoxCoefficients c = boxsplinecoefficients(dirs);
  const BoxBounds b = boxbounds(c);
  std::vector<std::vector<double>> rows(std::size_t(b.xhi - b.xlo + 1), std::vector<double>(std::size_t(b.yhi - b.ylo + 1), 0.0));
  // Moves the low corner to (0, 0); a direction such as (1, -1) can give negative indices.
  for (auto [k, v] : c) rows[std::size_t(k.first - b.xlo)][std::size_t(k.second - b.ylo)] = v;
  return scalar2(0, 0, rows);
}

const std::vector<std::pair<int, int>> zwartpowell = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

