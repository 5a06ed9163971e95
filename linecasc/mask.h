// The one-dimensional mask files, read by linecasc and by phiatint --1d: two support bounds,
// then the (high - low + 1) * r * r coefficient values in order of increasing mask index, row
// by row within a coefficient; any white space between numbers. A file that cannot give the
// bounds or a value where one is due is refused, named in the message (status -1).
#pragma once

#include <vector>

#include "linecasc/matrixsequence.h"

namespace linecasc {

// A mask as read: its support bounds and the coefficients by position, position p holding the
// coefficient of mask index low + p.
struct Mask {
  int low = 0, high = 0;
  int length = 0;  // high - low
  MatrixSequence coef;
};

// A mask as a caller gives it: its support bounds and the (high - low + 1) * r * r values in the
// order of the files.
struct MaskValues {
  int low = 0, high = 0;
  std::vector<double> coeffs;
};

// Given values as a mask, held to the files' rules (bounds in order, fewer than 2^31 - 1
// coefficients); else "Bad <which> mask: ..." (input, status -1).
Mask maskofvalues(const MaskValues& m, int r, const char* which);

// One mask file, open only while it is read. When it cannot be opened: a RunError (notopened,
// status -1) with the message openfailure. Otherwise readingline on standard output (unless null), then the bounds
// and values, each value echoed with "%8.6f " on one line per coefficient headed by header (a
// printf format taking the position); a null header echoes nothing.
Mask readmaskfile(const char* path, int r, const char* openfailure, const char* readingline, const char* header);

}  // namespace linecasc
