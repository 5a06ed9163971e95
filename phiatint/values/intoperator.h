// The refinement equation restricted to the integer points of the mask's support box:
//
//   (T v)(j) = sum_k P_k v(2j - k),   j and 2j - k in [k1lo..k1hi] x [k2lo..k2hi],
//
// a square matrix of size points * r. A refinable function vector supported in the box takes
// its values at the integers from an eigenvector of T for the eigenvalue 1.
#pragma once

#include <Eigen/Core>

#include "phiatint/mask/libnames.h"

namespace phiatint {

// The integer points of a box and the numbering of the unknowns: point (x, y) is number
// (x - xlo) * ny + (y - ylo), and component c there is unknown point * r + c.
struct IntPoints {
  Box box;
  int r = 1;

  long long nx() const { return (long long)box.xhi - box.xlo + 1; }
  long long ny() const { return (long long)box.yhi - box.ylo + 1; }
  long long points() const { return nx() * ny(); }
  long long unknowns() const { return points() * r; }
  Eigen::Index unknown(int x, int y, int c) const {
    return Eigen::Index((((long long)x - box.xlo) * ny() + ((long long)y - box.ylo)) * r + c);
  }
};

// The most unknowns phiatint takes on: T and the factorisations of T - I are dense.
inline constexpr long long maxunknowns = 2000;

// T for the mask P (grid row*r + col holds entry (row, col) of P_k) over its support s.
Eigen::MatrixXd intoperator(const GridStack& P, const IntPoints& pts);

// The scale the tests on T are relative to: max(1, ||T||_inf), the largest row sum of the
// magnitudes, or 1 when that is smaller (the eigenvalue 1 itself sets that scale).
double operatorscale(const Eigen::MatrixXd& T);

// Beyond this scale the tolerance of the eigenvalue test (laddertolerance times the scale)
// reaches 1/2: an eigenvalue 1 can no longer be told from 0, and phiatint vouches for nothing.
inline constexpr double maxoperatorscale = 5e5;

}  // namespace phiatint
