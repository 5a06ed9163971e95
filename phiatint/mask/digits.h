// The digits of a 2-D dilation matrix M: one representative of each coset of Z^2 / M Z^2, and
// the integer points of the attractors the digit maps x -> M^-1 (x + e) build.
//
// x and y lie in one coset when M^-1 (x - y) is integral, i.e. when adj(M) (x - y) vanishes
// modulo det M. The representatives are the first of each coset met in the box
// [0, |det M|)^2, k1-major, so that 2I has {0, 1}^2 in the order of its cosets' sums.
#pragma once

#include <array>
#include <vector>

#include "phiatint/mask/dilationmatrix.h"

namespace phiatint {

using LatticePoint = std::array<long long, 2>;

std::vector<LatticePoint> digitset(const DilationMatrix& m);

// The integer points of A = {sum over n >= 1 of M^-n g_n : g_n in G}, in k1-major order. An
// integer point x lies in A exactly when M x - g does for some g in G, so A's integer points
// are the largest set of points of its bounding box each of which has such a successor.
std::vector<LatticePoint> attractorpoints(const DilationMatrix& m, const std::vector<LatticePoint>& G);

}  // namespace phiatint
