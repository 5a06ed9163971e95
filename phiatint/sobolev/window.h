// The window of the transition operator: the set W of lattice points that T maps the
// sequences on W into, and every finitely supported sequence into after a few steps. For
// (T V)(a) = sum_(j,k) P_j V(M a + k - j) P_k^T the support of T V lies in
// G(S) = {a : (M a + D) meets S}, D = supp P - supp P, and W is the fixed point G(W) = W that
// the iterates G^n(S) of every finite S end in: in one dimension and for M = 2I the box
// |a_i| <= (hi_i - lo_i) / (|d| - 1), otherwise found by iterating G from a box around the
// attractor of x -> M^-1 (x + D).
#pragma once

#include <vector>

#include "phiatint/mask/latticemask.h"

namespace phiatint {

struct Window {
  long long rx = 0, ry = 0;      // the bounding box [-rx, rx] x [-ry, ry]; ry = 0 in one dimension
  bool box = true;               // every point of the bounding box belongs to W (number is empty)
  std::vector<long long> number; // otherwise over the bounding box (x-major): the point's number, or -1
  long long count = 0;           // the points of W, saturated at toomany

  // Counts past this are not told apart (a window that large is refused).
  static constexpr long long toomany = 1LL << 50;

  long long boxpoints() const {
    const long long nx = 2 * rx + 1, ny = 2 * ry + 1;
    return nx > toomany / ny ? toomany : nx * ny;
  }
  long long points() const { return count; }
  bool inbox(long long x, long long y) const { return x >= -rx && x <= rx && y >= -ry && y <= ry; }
  long long boxindex(long long x, long long y) const { return (x + rx) * (2 * ry + 1) + (y + ry); }
  bool holds(long long x, long long y) const {
    return inbox(x, y) && (box || number[std::size_t(boxindex(x, y))] >= 0);
  }
  long long point(long long x, long long y) const { return box ? boxindex(x, y) : number[std::size_t(boxindex(x, y))]; }
};

// The window's points times r^2, saturated at Window::toomany.
long long windowunknowns(const Window& w, int r);

Window transitionwindow(const LatticeMask& P);

}  // namespace phiatint
