// What phiatint finds at the integer points, in one and two dimensions and for any dilation:
// the points, the spectrum of the operator T there and the values, vouched for or not.
#pragma once

#include "phiatint/mask/masksum.h"
#include "phiatint/values/intoperator.h"
#include "phiatint/values/intvalues.h"
#include "phiatint/values/operatoreigenvalues.h"

namespace phiatint {

struct IntegerValues {
  IntPoints pts;
  Spectrum eigs;
  IntValues values;  // values.found: vouched for; else values.failure says why not
};

// T's spectrum, then the eigenvector for the eigenvalue 1 scaled by the sum's y and vouched
// for against that spectrum. No points (a 1-D support without an integer), or a sum without a
// real eigenvalue, leave no values.
IntegerValues integervalues(const IntOperator& op, const MaskSum& sum);

}  // namespace phiatint
