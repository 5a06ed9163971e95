// A scaling mask on Z (dilation d, sign kept) or on Z^2 (a dilation matrix M, 2I unless given),
// in one layout for the checks that hold in both: the sum, the sum rules and the transition
// operator.
#pragma once

#include <array>
#include <cstdlib>
#include <vector>

#include "phiatint/mask/libnames.h"
#include "linecasc/mask.h"

namespace phiatint {

struct LatticeMask {
  int dims = 2;  // 1 or 2
  int d = 2;     // the dilation in one dimension (2 in two dimensions with M = 2I)
  // M = [[m[0], m[1]], [m[2], m[3]]] in two dimensions, acting on (k1, k2).
  std::array<long long, 4> m{2, 0, 0, 2};
  int r = 1;
  Box box;       // the support; in one dimension ylo = yhi = 0
  std::vector<double> values;  // r * r per index pair, row by row; pairs k1-major

  int nx() const { return box.xhi - box.xlo + 1; }
  int ny() const { return box.yhi - box.ylo + 1; }
  int dilation() const { return std::abs(d); }  // per direction, in one dimension and for 2I
  long long det() const { return dims == 2 ? std::llabs(m[0] * m[3] - m[1] * m[2]) : std::abs(d); }  // |det M|
  // M a (the second entry 0 in one dimension).
  std::array<long long, 2> apply(long long a1, long long a2) const {
    if (dims == 1) return {d * a1, 0};
    return {m[0] * a1 + m[1] * a2, m[2] * a1 + m[3] * a2};
  }
  // Entry (row, col) of the coefficient at (k1, k2) is at(k1, k2)[row * r + col].
  const double* at(int k1, int k2) const {
    return values.data() + (std::size_t(k1 - box.xlo) * std::size_t(ny()) + std::size_t(k2 - box.ylo)) * r * r;
  }
};

LatticeMask latticemask(const GridStack& P, const Box& s, int r);
LatticeMask latticemask(const Mask& m, int r, int d);

}  // namespace phiatint
