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

// The index range [lo..hi] that the cells dstlo..dsthi read in one direction, over the cells
// whose range of terms is not empty (pos - p * last .. pos - p * first); false when no cell
// takes a term. first and last change only where (pos - srchi) / p or (pos - srclo) / p does,
// at pos - c in {j p - 1, j p, j p + 1} (c = srchi, srclo: the quotient truncates toward zero);
// between such places both ends grow with pos, so the lowest of a stretch is at its first cell
// and the highest at its last, and those cells alone give the range: some 6 (dsthi - dstlo) / p
// cells rather than every one.
inline bool readrange(int masklo, int maskhi, int dstlo, int dsthi, int srclo, int srchi, int p, int& lo, int& hi) {
  bool any = false;
  auto take = [&](long long pos) {
    if (pos < dstlo || pos > dsthi) return;
    TermRange t = termrange(masklo, maskhi, int(pos), srclo, srchi, p);
    if (t.first > t.last) return;
    int a = int(pos) - p * t.last, b = int(pos) - p * t.first;
    if (!any || a < lo) lo = a;
    if (!any || b > hi) hi = b;
    any = true;
  };
  if (dstlo > dsthi || p < 1) return false;
  take(dstlo);
  take(dsthi);
  for (long long c : {(long long)srchi, (long long)srclo}) {
    // j from below (dstlo - c) / p to above (dsthi - c) / p.
    long long j0 = (dstlo - c) / p - 1, j1 = (dsthi - c) / p + 1;
    for (long long j = j0; j <= j1; ++j)
      for (long long d = -1; d <= 1; ++d) take(c + j * p + d);
  }
  return any;
}
