// The refinement equation of a 1-D mask restricted to the integers of phi's support
// (supportintegers.h):
//
//   (T v)(j) = sum_k P_k v(d j - k),   j and d j - k in [lo..hi],
//
// a square matrix of (hi - lo + 1) * r unknowns. phi takes its values at the integers from an
// eigenvector of T for the eigenvalue 1, found and checked as in two dimensions (intvalues.h):
// the points are those of IntPoints with the box [lo, hi] x [0, 0].
#pragma once

#include <Eigen/Core>

#include "phiatint/values/intoperator.h"
#include "phiatint/mask/latticemask.h"
#include "phiatint/mask/masksum.h"
#include "phiatint/report/report.h"

namespace phiatint {

// The integer points of the support of phi for the mask P (dims 1) and its dilation; an empty
// box (xlo > xhi) when the support holds no integer.
IntPoints lineintpoints(const LatticeMask& P);

Eigen::MatrixXd lineintoperator(const LatticeMask& P, const IntPoints& pts);

// What phiatint --1d finds at the integers: the points, the spectrum of T and the values,
// vouched for (values.found) or not (values.failure says why). An operator whose scale hides
// the eigenvalue 1 is refused as in two dimensions (status 2).
struct LineIntegers {
  IntPoints pts;
  Spectrum eigs;
  IntValues values;
};

LineIntegers lineintegers(const LatticeMask& P, const MaskSum& sum);

}  // namespace phiatint
