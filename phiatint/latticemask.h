// A scaling mask on Z (dilation d, sign kept) or on Z^2 (dilation 2I), in one layout for the
// checks that hold in both: the sum, the sum rules and the transition operator.
#pragma once

#include <cstdlib>
#include <vector>

#include "libnames.h"
#include "mask.h"

struct LatticeMask {
  int dims = 2;  // 1 or 2
  int d = 2;     // the dilation in each direction (2 in two dimensions)
  int r = 1;
  Box box;       // the support; in one dimension ylo = yhi = 0
  std::vector<double> values;  // r * r per index pair, row by row; pairs k1-major

  int nx() const { return box.xhi - box.xlo + 1; }
  int ny() const { return box.yhi - box.ylo + 1; }
  int dilation() const { return std::abs(d); }                      // per direction
  int det() const { return dims == 2 ? 4 : std::abs(d); }           // |det M|
  // Entry (row, col) of the coefficient at (k1, k2) is at(k1, k2)[row * r + col].
  const double* at(int k1, int k2) const {
    return values.data() + (std::size_t(k1 - box.xlo) * std::size_t(ny()) + std::size_t(k2 - box.ylo)) * r * r;
  }
};

LatticeMask latticemask(const GridStack& P, const Box& s, int r);
LatticeMask latticemask(const Mask& m, int r, int d);
