/*
 * Takes T's spectrum and then its scaled eigenvector for the eigenvalue 1, and checks the second
 * against the first; an empty point set returns early with a reason and no spectrum.
 */
#include "phiatint/values/integervalues.h"

namespace phiatint {

IntegerValues integervalues(const IntOperator& op, const MaskSum& sum) {
  IntegerValues out;
  out.pts = op.pts;
  if (op.pts.empty()) {
    out.values.failure = "the support of phi holds no integer point, so there are no values at the integers";
    return out;
  }
  out.eigs = intspectrum(op.T, op.scale);
  if (sum.hasy)
    out.values = intvalues(op.T, op.pts, sum.y);
  else
    out.values.failure = "the sum of the scaling mask has no real eigenvalue, so no vector y fixes the scale";
  vouch(out.values, out.eigs.atone, op.scale);
  return out;
}

}  // namespace phiatint
