/*
 * Classifies a dilation matrix by its eigenvalues and bounds the set its inverse powers build from
 * a box of offsets. expanding works in floating point with a tolerance, isotropic in integers from
 * the trace and determinant alone. attractorbox rounds the real extent that attractorextent sums;
 * that sum settles only for an expanding M, so expansion has to be established first.
 */
#include "phiatint/mask/dilationmatrix.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace phiatint {

namespace {

std::array<std::complex<double>, 2> eigenvalues(const DilationMatrix& m) {
  const double tr = double(m[0] + m[3]), det = double(m[0] * m[3] - m[1] * m[2]);
  // The complex square root also takes a negative discriminant, giving a conjugate pair.
  const std::complex<double> root = std::sqrt(std::complex<double>(tr * tr - 4 * det));
  return {(tr + root) / 2.0, (tr - root) / 2.0};
}

}  // namespace

bool isstandard(const DilationMatrix& m) { return m[0] == 2 && m[1] == 0 && m[2] == 0 && m[3] == 2; }

bool expanding(const DilationMatrix& m) {
  // The margin keeps an eigenvalue of modulus 1 from passing through rounding.
  for (std::complex<double> l : eigenvalues(m))
    if (std::abs(l) <= 1.0 + 1e-12) return false;
  return true;
}

bool isotropic(const DilationMatrix& m) {
  const long long tr = m[0] + m[3], det = m[0] * m[3] - m[1] * m[2];
  // Zero means a double eigenvalue, diagonalisable only for a multiple of I: [[2, 1], [0, 2]] has
  // disc = 16 - 16 = 0 and is refused below.
  const long long disc = tr * tr - 4 * det;
  if (disc < 0) return true;                    // a complex pair: equal moduli, distinct
  if (m[1] == 0 && m[2] == 0 && m[0] == m[3]) return true;  // lambda I
  return tr == 0 && disc > 0;                   // +-lambda, distinct
}

AttractorExtent attractorextent(const DilationMatrix& m, const Box& offsets) {
  // M^-1 = adj(M) / det; the extremes of (M^-n k)_i over the box are at its corners.
  const double det = double(m[0] * m[3] - m[1] * m[2]);
  const double inv[4] = {m[3] / det, -m[1] / det, -m[2] / det, m[0] / det};
  double power[4] = {inv[0], inv[1], inv[2], inv[3]};
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  const double cx[2] = {double(offsets.xlo), double(offsets.xhi)}, cy[2] = {double(offsets.ylo), double(offsets.yhi)};
  for (int n = 1; n <= 4000; ++n) {
    double size = 0;
    for (int i = 0; i < 2; ++i) {
      double a = 1e300, b = -1e300;
      for (double x : cx)
        for (double y : cy) {
          const double v = power[2 * i] * x + power[2 * i + 1] * y;
          a = std::min(a, v);
          b = std::max(b, v);
        }
      // Each k_n is chosen independently, so the extremes of the sum are the sums of the extremes.
      lo[i] += a;
      hi[i] += b;
      size = std::max({size, std::fabs(a), std::fabs(b)});
    }
    // The terms shrink geometrically for an expanding M; otherwise the cap on n ends the loop.
    if (size < 1e-13) break;
    const double next[4] = {power[0] * inv[0] + power[1] * inv[2], power[0] * inv[1] + power[1] * inv[3],
                            power[2] * inv[0] + power[3] * inv[2], power[2] * inv[1] + power[3] * inv[3]};
    std::copy(next, next + 4, power);
  }
  return AttractorExtent{{lo[0], lo[1]}, {hi[0], hi[1]}};
}

Box attractorbox(const DilationMatrix& m, const Box& offsets) {
  const AttractorExtent e = attractorextent(m, offsets);
  // The truncated series stops just short of its limit: for 2I and offsets 0..3 the sum ends
  // slightly below 3, and without the slack floor would give 2 and lose a boundary point.
  const double slack = 1e-9;
  return Box{int(std::ceil(e.lo[0] - slack)), int(std::floor(e.hi[0] + slack)), int(std::ceil(e.lo[1] - slack)),
             int(std::floor(e.hi[1] + slack))};
}

}  // namespace phiatint
