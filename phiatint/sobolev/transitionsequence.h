// Finitely supported sequences of r x r matrices on Z or Z^2 and the transition operator
// applied to them as a sequence operation:
//
//   (T V)(a) = (1 / |det M|) sum over j, k of P_j V(M a + k - j) P_k^T
//            = (1 / |det M|) Y(M a),  Y(c) = sum_k X(c + k) P_k^T,  X(b) = sum_j P_j V(b - j),
//
// two convolutions with the mask and a sampling on the lattice M Z^s.
#pragma once

#include <vector>

#include <Eigen/Core>

#include "phiatint/mask/latticemask.h"
#include "phiatint/sobolev/window.h"

namespace phiatint {

struct LatticeSequence {
  long long xlo = 0, xhi = -1, ylo = 0, yhi = 0;  // the box of the entries kept
  int r = 1;
  // r * r per point, row by row, points x-major; in long double, so that the cancellation in
  // differences of high order costs 11 bits fewer.
  std::vector<long double> v;

  long long nx() const { return xhi - xlo + 1; }
  long long ny() const { return yhi - ylo + 1; }
  bool inside(long long x, long long y) const { return x >= xlo && x <= xhi && y >= ylo && y <= yhi; }
  long double* at(long long x, long long y) { return v.data() + std::size_t(((x - xlo) * ny() + (y - ylo)) * r * r); }
  const long double* at(long long x, long long y) const {
    return v.data() + std::size_t(((x - xlo) * ny() + (y - ylo)) * r * r);
  }
};

LatticeSequence zerosequence(long long xlo, long long xhi, long long ylo, long long yhi, int r);

LatticeSequence applytransition(const LatticeMask& P, const LatticeSequence& V);

// Whether every point with a nonzero entry lies in the window.
bool insidewindow(const LatticeSequence& V, const Window& w);

// The sequence as a vector on the window: entry (p, q) at point a is at point(a) * r^2 + p r + q.
Eigen::VectorXd onwindow(const LatticeSequence& V, const Window& w);
LatticeSequence fromwindow(const Eigen::VectorXd& x, const Window& w, int r);

}  // namespace phiatint
