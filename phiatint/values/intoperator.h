// The refinement equation restricted to the integer points j that the support of phi can hold:
//
//   (T v)(j) = sum_k P_k v(M j - k),   j and M j - k among the points,
//
// with M the dilation d in one dimension, 2I or the dilation matrix in two: a square matrix of
// size points * r. A refinable function vector takes its values at the integers from an
// eigenvector of T for the eigenvalue 1 (integervalues.h).
#pragma once

#include <Eigen/Core>

#include "phiatint/mask/latticemask.h"
#include "phiatint/mask/libnames.h"

namespace phiatint {

// The integer points of a box and the numbering of the unknowns: point (x, y) is number
// (x - xlo) * ny + (y - ylo), and component c there is unknown point * r + c. In one dimension
// the box is [lo, hi] x [0, 0].
struct IntPoints {
  Box box;
  int r = 1;

  bool empty() const { return box.xlo > box.xhi || box.ylo > box.yhi; }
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

// The points for the mask P: in one dimension the integers of phi's support
// (linecasc/supportintegers.h), none when it holds no integer; with a dilation matrix given
// (matrix) those of the box around the attractor of x -> M^-1 (x + k) (dilationmatrix.h); for
// 2I the mask's support box, its own attractor box.
IntPoints intpoints(const LatticeMask& P, bool matrix);

// T with the scale the tests on it are relative to.
struct IntOperator {
  IntPoints pts;
  Eigen::MatrixXd T;
  double scale = 1.0;
};

// T for the mask P over the points (empty when there are none); refused (status 2) where its
// scale hides the eigenvalue 1.
IntOperator intoperator(const LatticeMask& P, const IntPoints& pts);

// The scale the tests on T are relative to: max(1, ||T||_inf), the largest row sum of the
// magnitudes, or 1 when that is smaller (the eigenvalue 1 itself sets that scale).
double operatorscale(const Eigen::MatrixXd& T);

// Beyond this scale the tolerance of the eigenvalue test (laddertolerance times the scale)
// reaches 1/2: an eigenvalue 1 can no longer be told from 0, and phiatint vouches for nothing.
inline constexpr double maxoperatorscale = 5e5;

}  // namespace phiatint
