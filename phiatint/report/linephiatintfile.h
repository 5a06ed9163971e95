// The 1-D PhiatInt file linecasc reads its values at the integers from, the counterpart of the
// 2-D layout: the range "lo hi" of the integer points, then one line "i v_0 .. v_{r-1}" per
// point lo + i with a non-zero component, then the terminator -1. Values are written with
// "%.17g" (they read back to the very same doubles), zeros as 0; points whose components are
// all zero get no line. It is written with writephiatint (phiatintfile.h).
#pragma once

#include <string>

#include <Eigen/Core>

#include "phiatint/values/intoperator.h"

namespace phiatint {

// pts holds the box [lo, hi] x [0, 0].
std::string linephiatinttext(const IntPoints& pts, const Eigen::VectorXd& v);

}  // namespace phiatint
