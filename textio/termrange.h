// The mask indices that a cell's sum runs over, in one direction: the 2-D levels and wavelet
// step, and the 1-D wavelet samples, cut their ranges the same way.
#pragma once

// For the cell at index pos of level l (step p = 2^(l-1)), reading level l-1 over [srclo..srchi]
// with a mask supported on [masklo..maskhi]: k runs from max(masklo, (pos - srchi) / p) up to
// min(maskhi, (pos - srclo) / p). The division truncates toward zero, so where the numerator is
// positive at the low end, or negative at the high end, and not a multiple of p, the range takes
// one term more, whose cell lies just outside [srclo..srchi]; that term is part of the result.
struct TermRange {
  int first, last;  // empty when first > last
};

inline TermRange termrange(int masklo, int maskhi, int pos, int srclo, int srchi, int p) {
  int a = (pos - srchi) / p;
  int b = (pos - srclo) / p;
  return {a > masklo ? a : masklo, b < maskhi ? b : maskhi};
}
