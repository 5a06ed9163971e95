// Facts about a 2-D dilation matrix M (integer entries, acting on (k1, k2)) that the
// refinement equation phi(x) = sum_k P_k phi(M x - k) needs:
//   expanding:  every eigenvalue of modulus above 1, so that the cascade contracts;
//   isotropic:  similar to a multiple of an orthogonal matrix (equal moduli, diagonalisable),
//               so that one number sigma = |det M|^(1/2) measures the smoothness in every
//               direction;
//   the box of the integer points that the support of phi can hold: phi vanishes outside
//               Omega = {sum over n >= 1 of M^-n k_n : k_n in the mask's support box}.
#pragma once

#include <array>

#include "phiatint/mask/libnames.h"

using DilationMatrix = std::array<long long, 4>;  // [[m0, m1], [m2, m3]]

namespace phiatint {

bool isstandard(const DilationMatrix& m);  // 2I
bool expanding(const DilationMatrix& m);
bool isotropic(const DilationMatrix& m);

// The smallest box of integer points holding Omega + offsets, for offsets in [olo, ohi] per
// coordinate (the mask's support box for phi; the differences of two support points for the
// autocorrelation).
Box attractorbox(const DilationMatrix& m, const Box& offsets);

// The real box {x: lo[0] <= x_1 <= hi[0], lo[1] <= x_2 <= hi[1]} that attractorbox rounds inwards
// to its integer points: sum over n >= 1 of the extremes of M^-n k over the offsets' box.
struct AttractorExtent {
  double lo[2], hi[2];
};
AttractorExtent attractorextent(const DilationMatrix& m, const Box& offsets);

}  // namespace phiatint
