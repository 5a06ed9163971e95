// The refinement equation restricted to the integer points of the mask's support box:
//
//   (T v)(j) = sum_k P_k v(2j - k),   j and 2j - k in [k1lo..k1hi] x [k2lo..k2hi],
//
// a square matrix of size points * r. A refinable function vector supported in the box takes
// its values at the integers from an eigenvector of T for the eigenvalue 1.
#pragma once

#include <Eigen/Dense>

#include "grid2d.h"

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
