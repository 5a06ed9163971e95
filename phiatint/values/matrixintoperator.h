// The refinement equation at the integer points for a dilation matrix M:
//
//   (T v)(j) = sum_k P_k v(M j - k),   j and M j - k in the box of the integer points,
//
// the box holding the support of phi (dilationmatrix.h), which for M other than 2I differs
// from the mask's support box.
#pragma once

#include <Eigen/Core>

#include "phiatint/values/intoperator.h"
#include "phiatint/mask/latticemask.h"

namespace phiatint {

// pts.box must be attractorbox(P.m, P.box).
Eigen::MatrixXd matrixintoperator(const LatticeMask& P, const IntPoints& pts);

}  // namespace phiatint
