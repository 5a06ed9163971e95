// phiatint's analysis of a scaling mask, in one or two dimensions, as the program prints it and
// the Python module hands it over: the sum of the mask, its sum rules, the Sobolev exponent, the
// Hölder exponent, and the values at the integer points with the spectrum of the operator
// there. Every refusal is a textio::RunError: input it cannot use (status -1), or (status 2) an
// exponent it cannot compute. Values it cannot vouch for are not refused here: the report
// comes first.
#pragma once

#include "phiatint/holder/holder.h"
#include "phiatint/mask/latticemask.h"
#include "phiatint/mask/masksum.h"
#include "phiatint/sobolev/transition.h"
#include "phiatint/values/integervalues.h"

namespace phiatint {

struct Analysis {
  LatticeMask P;        // the mask with its dilation, as the transition operator reads it
  bool matrix = false;  // a 2-D dilation matrix was given in place of 2I: the report names it
  MaskSum sum;
  int sumrules = 0;
  Sobolev sobolev;
  Holder holder;        // the Hölder exponent's bracket (exact where the shifts are stable)
  IntegerValues ints;   // ints.values.found: the values at the integers vouched for
};

// The refinement equation phi(x) = sum_k P_k phi(M x - k) for the mask P with its dilation
// (P.d in one dimension, P.m in two).
Analysis analyse(const LatticeMask& P, bool matrix);

}  // namespace phiatint
