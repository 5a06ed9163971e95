// phiatint's analysis of a scaling mask, as the program prints it and the Python module hands
// it over: the values at the integer points with the operator's spectrum (2-D), and the sum of
// the mask, its sum rules and the Sobolev and the Hölder exponent (2-D and 1-D). Every refusal is a
// textio::RunError: input it cannot use (status -1), or (status 2) an exponent it cannot
// compute. Values it cannot vouch for are not refused here: the report comes first.
// (The 1-D analysis also finds the values at the integers of phi's support.)
#pragma once

#include <Eigen/Core>

#include "phiatint/holder/holder.h"
#include "phiatint/holder/holder2d.h"
#include "phiatint/mask/dilationmatrix.h"
#include "phiatint/values/intoperator.h"
#include "phiatint/values/intvalues.h"
#include "phiatint/mask/latticemask.h"
#include "phiatint/values/lineintvalues.h"
#include "phiatint/mask/masksum.h"
#include "phiatint/report/report.h"
#include "phiatint/sobolev/transition.h"

namespace phiatint {

// A multiplicity (1..79) and a dilation (2..32768 in magnitude), each the whole of its text.
int multiplicityof(const char* text);
int dilationof(const char* text);

// The dilation matrix [[a, b], [c, d]] from its four entries (each the whole of its text, up to
// 2^15 in magnitude), refused unless it is expanding.
DilationMatrix dilationmatrixof(const char* const entries[4]);

struct Analysis2D {
  LatticeMask L;  // the mask as the transition operator reads it
  IntPoints pts;
  MaskSum sum;
  Spectrum eigs;
  int sumrules = 0;
  Sobolev sobolev;
  IntValues values;  // values.found: vouched for; else values.failure says why not
  Holder holder;     // the Hölder exponent's bracket
};

// With M, the refinement equation phi(x) = sum_k P_k phi(M x - k); without it, M = 2I.
Analysis2D analysemask2d(const char* path, int r, const DilationMatrix* M = nullptr);

struct Analysis1D {
  LatticeMask P;
  MaskSum sum;
  int sumrules = 0;
  Sobolev sobolev;
  Holder holder;      // the Hölder exponent's bracket (exact where the shifts are stable)
  LineIntegers ints;  // ints.values.found: the values at the integers vouched for
};

Analysis1D analysemask1d(const char* path, int r, int d);

}  // namespace phiatint
