// The 1-D PhiatInt file that phiatint --1d writes: the values of phi at the integers lo..hi.
//
//   lo hi
//   i v_0 ... v_{r-1}      one line per point lo + i (0 <= i <= hi - lo), any order
//   -1                     (or the end of the file)
//
// The range lies within the integers of phi's support; points without a line hold 0. Unlike the 2-D files the layout is one record per line, so
// that a file written for another multiplicity is told by the count of its values and refused,
// rather than read as shifted records. Every failure is one line on standard error naming the
// file ("Bad PhiatInt file ...", or the open failure), status -1.
#pragma once

#include <vector>

#include "linecasc/supportintegers.h"

namespace linecasc {

struct IntegerValues {
  int lo = 0, hi = -1;
  int r = 0;
  std::vector<double> v;  // component c at the point k: v[(k - lo) * r + c]

  const double* at(int k) const { return v.data() + std::size_t(k - lo) * std::size_t(r); }
};

// The range must lie within support, the integers of phi's support (supportintegers.h).
IntegerValues readintvaluesfile(const char* path, int r, const IntegerRange& support);

// Values given by a caller, held to the file's rules: a range within support, r values a point,
// every one finite; else "Bad start values: ..." (input, status -1).
void checkintvalues(const IntegerValues& given, int r, const IntegerRange& support);

}  // namespace linecasc
