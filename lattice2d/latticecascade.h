// The 2-D cascade under any expanding dilation matrix M: phi and psi at the points M^-n j of
// their supports, from phi's values at the integers (phiatint's), so that the samples are phi
// and psi themselves.
//
// With v_m(j) = phi(M^-m j), the refinement equation phi(x) = sum_k P_k phi(M x - k) at
// x = M^-m j reads
//
//   v_m(j) = sum_k P_k v_(m-1)(j - M^(m-1) k),
//
// each level from the one before, on the integer box around M^m times phi's box (where phi's
// support lies); psi(x) = sum_k Q_k phi(M x - k) is the same step with the wavelet mask from
// level n - 1. Work and memory are those of the levels produced: one box of r values per point
// for the level in hand and the one before. The sums run over k k1-major, then the components.
#pragma once

#include <array>
#include <vector>

#include <Eigen/Core>

#include "phiatint/mask/latticemask.h"
#include "phiatint/values/intoperator.h"

namespace lattice2d {

using Point = std::array<long long, 2>;

struct LatticeSamples {
  std::array<long long, 4> m{2, 0, 0, 2};
  int n = 0, r = 1;
  std::vector<Point> points;   // j, k1-major: the sample is at M^-n j
  std::vector<double> x, y;    // the coordinates of M^-n j
  std::vector<double> phi, psi;  // r values per point, component-minor
};

// P and Q: the scaling and the wavelet mask (dims 2, P.m = Q.m = M, r x r); values: phi at the
// integer points pts, as phiatint's IntValues hold them. n >= 1. The points are those of the
// level-n lattice in the bounding box of phi's or psi's support.
LatticeSamples latticecascade(const phiatint::LatticeMask& P, const phiatint::LatticeMask& Q,
                              const phiatint::IntPoints& pts, const Eigen::VectorXd& values, int n);

}  // namespace lattice2d
