// The refinement sum of one level:
//
//   dst_c(x, y) = sum_{k1} sum_{k2} sum_{d} M[c*r+d](k1, k2) * src_d(x - p*k1, y - p*k2)
//
// with k1 in termrange(x), k2 in termrange(y), every product rounded before it is added, in
// that order, to a sum that starts at 0.0.
//
// Regions. Along x the term range is constant on runs of neighbouring cells (about p cells
// long): the left overhang where the range grows from the mask's low end, the centre where
// the whole mask applies, the right overhang where it shrinks, and the cells where the
// truncating division adds a term. Each run is summed side by side: the term loops outside,
// the cells of the run inside, so each cell still adds its terms in the order k1, k2, d, and
// the compiler may use SIMD adds and multiplies (no contraction) with the same IEEE results.
#include "refine.h"

#include <vector>

#include "termrange.h"

namespace {

struct XRun {
  int first, last;  // cells x of the run
  TermRange k1;
};

// Runs of neighbouring x with equal term ranges, across the destination box.
std::vector<XRun> xruns(const Support& m, const Box& from, const Box& to, int p) {
  std::vector<XRun> runs;
  for (int x = to.xlo; x <= to.xhi; ++x) {
    TermRange t = termrange(m.xlo, m.xhi, x, from.xlo, from.xhi, p);
    if (!runs.empty() && runs.back().k1.first == t.first && runs.back().k1.last == t.last)
      runs.back().last = x;
    else
      runs.push_back({x, x, t});
  }
  return runs;
}

// out[i] = coef * in[i] + out[i] for i < len.
void addterm(double* __restrict out, const double* __restrict in, double coef, int len) {
  for (int i = 0; i < len; ++i) out[i] = coef * in[i] + out[i];
}

}  // namespace

void refinelevel(const GridStack& mask, const Support& m, const GridStack& src, const Box& from,
                 GridStack& dst, const Box& to, int p, int r) {
  std::vector<XRun> runs = xruns(m, from, to, p);
  for (int y = to.ylo; y <= to.yhi; ++y) {
    TermRange k2 = termrange(m.ylo, m.yhi, y, from.ylo, from.yhi, p);
    for (int c = 0; c < r; ++c) {
      for (const XRun& run : runs) {
        int len = run.last - run.first + 1;
        double* out = dst[std::size_t(c)].cell(run.first, y);
        for (int i = 0; i < len; ++i) out[i] = 0.0;
        for (int k1 = run.k1.first; k1 <= run.k1.last; ++k1)
          for (int kk = k2.first; kk <= k2.last; ++kk)
            for (int d = 0; d < r; ++d) {
              double coef = mask[std::size_t(c * r + d)].at(k1, kk);
              addterm(out, src[std::size_t(d)].cell(run.first - p * k1, y - p * kk), coef, len);
            }
      }
    }
  }
}
