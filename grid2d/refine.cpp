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
// truncating division adds a term, whose cell lies outside the source's box and holds what the
// stack kept there (read cell by cell). Each run is summed side by side: the term loops
// outside, the cells of the run inside, so each cell still adds its terms in the order k1, k2,
// d, and the compiler may use SIMD adds and multiplies (no contraction) with the same IEEE
// results.
#include "grid2d/refine.h"

#include <utility>

#include "textio/termrange.h"

namespace grid2d {

namespace {

bool outside(const Axis& a, std::int64_t x) { return x < a.lo || x > a.hi; }

Terms termsof(int masklo, int maskhi, int pos, int srclo, int srchi, int p, const Axis& src) {
  TermRange t = termrange(masklo, maskhi, pos, srclo, srchi, p);
  Terms out;
  out.first = t.first;
  out.last = t.last;
  out.srcpos = src.pos(pos);
  if (t.first <= t.last) {
    out.lowout = outside(src, pos - std::int64_t(p) * t.first);
    out.highout = outside(src, pos - std::int64_t(p) * t.last);
  }
  return out;
}

bool sameterms(const Terms& a, const Terms& b) {
  return a.first == b.first && a.last == b.last && a.lowout == b.lowout && a.highout == b.highout;
}

// True when term k of t reads outside the source's cells.
bool outterm(const Terms& t, int k) { return (k == t.first && t.lowout) || (k == t.last && t.highout); }

// out[i] = coef * in[i] + out[i] for i < len.
void addterm(double* __restrict out, const double* __restrict in, double coef, int len) {
  for (int i = 0; i < len; ++i) out[i] = coef * in[i] + out[i];
}

}  // namespace

RefinePlan refineplan(const GridStack& mask, const Support& m, int p, int r, const LevelSource& src,
                      std::vector<int> cols) {
  RefinePlan plan;
  plan.mask = &mask;
  plan.m = m;
  plan.p = p;
  plan.r = r;
  plan.src = src;
  plan.cols = std::move(cols);
  plan.xstride = src.grid->ax.stride(p);
  plan.ystride = src.grid->ay.stride(p);
  // At most a run per column: reserved whole, so the list holds what the memory plan counts.
  plan.runs.reserve(plan.cols.size());
  for (int i = 0; i < int(plan.cols.size()); ++i) {
    Terms t = termsof(m.xlo, m.xhi, plan.cols[std::size_t(i)], src.box.xlo, src.box.xhi, p, src.grid->ax);
    if (!plan.runs.empty()) {
      ColumnRun& last = plan.runs.back();
      if (sameterms(last.t, t) && last.t.srcpos + last.len == t.srcpos) {
        ++last.len;
        continue;
      }
    }
    plan.runs.push_back({i, 1, t});
  }
  return plan;
}

void refinerow(const RefinePlan& plan, int y, double* const* out) {
  const LevelSource& src = plan.src;
  const GridStack& mask = *plan.mask;
  const int r = plan.r, p = plan.p;
  Terms ty = termsof(plan.m.ylo, plan.m.yhi, y, src.box.ylo, src.box.yhi, p, src.grid->ay);
  for (int c = 0; c < r; ++c) {
    for (const ColumnRun& run : plan.runs) {
      double* o = out[c] + run.first;
      for (int i = 0; i < run.len; ++i) o[i] = 0.0;
      for (int k1 = run.t.first; k1 <= run.t.last; ++k1) {
        bool xout = outterm(run.t, k1);
        for (int k2 = ty.first; k2 <= ty.last; ++k2) {
          bool yout = outterm(ty, k2);
          std::int64_t srcy = ty.srcpos - plan.ystride * k2;
          for (int d = 0; d < r; ++d) {
            double coef = mask[std::size_t(c * r + d)].at(k1, k2);
            if (!xout && !yout) {
              addterm(o, src.grid->rowat(d, srcy) + (run.t.srcpos - plan.xstride * k1), coef, run.len);
              continue;
            }
            // A term outside the source's cells: what the stack held there.
            std::int64_t sy = std::int64_t(y) - std::int64_t(p) * k2;
            for (int i = 0; i < run.len; ++i) {
              std::int64_t sx = std::int64_t(plan.cols[std::size_t(run.first + i)]) - std::int64_t(p) * k1;
              o[i] = coef * heldvalue(src.older, d, sx, sy) + o[i];
            }
          }
        }
      }
    }
  }
}

}  // namespace grid2d
