// One refinement row on its own, over level grids that keep only some residues: every cell is
// the ordered sum bit for bit, terms outside the source's cells take the older grid's values
// (or 0.0), and nothing is written outside the row's columns.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "grid2d/grid2d.h"
#include "grid2d/levelgrid.h"
#include "grid2d/refine.h"
#include "textio/termrange.h"

using namespace grid2d;

namespace {

// Comparing bit patterns tells 0.0 from -0.0 and lets a NaN equal itself, which the guard checks
// below need.
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST(KeptAxis, PositionsAreConsecutiveOverTheKeptIndices) {
  for (int shift : {0, 1, 2, 3, 5})
    for (int residues : {1, 2})
      for (int lo : {-37, -8, -1, 0, 3})
        for (int hi : {lo - 1, lo, lo + 1, lo + 40}) {
          Axis a = keptaxis(lo, hi, shift, residues);
          // The expected list is built by testing each index. One is kept when its remainder
          // modulo 2^shift is below residues, and shift 0 keeps everything. Adding mod makes
          // negative remainders usable: -37 % 8 is -5 and becomes 3. The case hi = lo - 1 must
          // give an empty axis.
          std::vector<int> want;
          int mod = 1 << shift;
          for (int x = lo; x <= hi; ++x)
            if (((x % mod) + mod) % mod < (shift == 0 ? 1 : residues)) want.push_back(x);
          ASSERT_EQ(a.indices(), want) << shift << " " << residues << " " << lo << " " << hi;
          ASSERT_EQ(a.count, std::int64_t(want.size()));
          for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(a.pos(want[i]), std::int64_t(i));
        }
}

// Grids over box with the given residues, every kept cell a random value.
LevelGrid randomgrid(int r, const Box& b, int shift, int residues, std::mt19937_64& gen) {
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  LevelGrid g = alloclevelgrid(r, keptaxis(b.xlo, b.xhi, shift, residues), keptaxis(b.ylo, b.yhi, shift, residues));
  for (int c = 0; c < r; ++c)
    for (int y : g.ay.indices())
      for (int x : g.ax.indices()) g.at(c, x, y) = value(gen);
  return g;
}

TEST(RefineRow, EveryCellIsTheOrderedSumAndNothingSpills) {
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  // A NaN that no computed sum should match, so a write beyond the row's columns shows up as
  // changed bits.
  const double guard = std::nan("1");
  for (int l : {1, 2, 3, 4})
    for (int r : {1, 2})
      for (int shift : {0, 1, 2, 6})
        for (int residues : {1, 2}) {
          // A mask step moves the source index by p, which is 2^(l-1) for level l.
          const int p = 1 << (l - 1);
          Support m{-1, 2, 0, 3};
          Box from{-3 * p / 2, 2 * p, -p, 3 * p};  // level l-1's box, loosely
          Box to{-3 * p, 4 * p, -2 * p, 6 * p};
          GridStack mask = allocgridstack(r * r, m.xlo, m.xhi, m.ylo, m.yhi);
          for (auto& g : mask)
            for (int x = m.xlo; x <= m.xhi; ++x)
              for (int y = m.ylo; y <= m.yhi; ++y) g.at(x, y) = value(gen);
          // The source shift is capped at l - 1 because terms move x by multiples of 2^(l-1). A
          // kept x therefore has source indices with an allowed remainder, and each one inside the
          // source box is a cell that src keeps.
          const int srcshift = std::min(shift, l - 1), dstshift = std::min(shift, l);
          LevelGrid src = randomgrid(r, from, srcshift, residues, gen);
          // What the source level's stack held outside its box: a wider grid.
          LevelGrid older = randomgrid(r, {to.xlo - 4, to.xhi + 4, to.ylo - 4, to.yhi + 4}, 0, 1, gen);
          // Each setup runs twice, once with an older grid behind the source and once with a null
          // pointer, where missing cells count as 0.0.
          for (const LevelGrid* held : {static_cast<const LevelGrid*>(&older), static_cast<const LevelGrid*>(nullptr)}) {
            Axis ax = keptaxis(to.xlo, to.xhi, dstshift, residues);
            Axis ay = keptaxis(to.ylo, to.yhi, dstshift, residues);
            RefinePlan plan = refineplan(mask, m, p, r, LevelSource{&src, from, held}, ax.indices());
            const std::size_t n = plan.cols.size();
            for (int y : ay.indices()) {
              // Each component gets n + 2 doubles, and its out pointer skips the first. out[c][-1]
              // and out[c][n] are thus the guards on either side: for n = 3, five doubles with
              // three in use.
              std::vector<double> row(std::size_t(r) * (n + 2), guard);
              double* out[2] = {row.data() + 1, row.data() + (n + 2) + 1};
              refinerow(plan, y, out);
              for (int c = 0; c < r; ++c) {
                ASSERT_EQ(bits(out[c][-1]), bits(guard));
                ASSERT_EQ(bits(out[c][n]), bits(guard));
                for (std::size_t i = 0; i < n; ++i) {
                  const int x = plan.cols[i];
                  // Repeats the sum one term at a time in the order a, b, d. The addition order
                  // must match refinerow's, since the comparison allows no rounding difference.
                  double sum = 0.0;
                  TermRange k1 = termrange(m.xlo, m.xhi, x, from.xlo, from.xhi, p);
                  TermRange k2 = termrange(m.ylo, m.yhi, y, from.ylo, from.yhi, p);
                  for (int a = k1.first; a <= k1.last; ++a)
                    for (int b = k2.first; b <= k2.last; ++b)
                      for (int d = 0; d < r; ++d) {
                        int sx = x - p * a, sy = y - p * b;
                        // The source grid has priority, and the older grid is consulted only for
                        // cells that src does not hold.
                        double v = src.holds(sx, sy) ? src.at(d, sx, sy) : heldvalue(held, d, sx, sy);
                        sum = mask[std::size_t(c * r + d)].at(a, b) * v + sum;
                      }
                  ASSERT_EQ(bits(out[c][i]), bits(sum)) << "l=" << l << " cell " << x << "," << y;
                }
              }
            }
          }
        }
}

TEST(AllocOffsetGrid, SignedIndicesReachEveryZeroElement) {
  OffsetGrid g = allocoffsetgrid(-3, 2, -1, 1);
  for (int x = -3; x <= 2; ++x)
    for (int y = -1; y <= 1; ++y) {
      // Read before the write, so this checks that the allocation starts at zero.
      EXPECT_EQ(g.at(x, y), 0.0);
      g.at(x, y) = 10 * x + y;
    }
  // The second pass comes after all writes. 10 * x + y differs for every cell in these ranges, so
  // two index pairs sharing an element would be noticed.
  for (int x = -3; x <= 2; ++x)
    for (int y = -1; y <= 1; ++y) EXPECT_EQ(g.at(x, y), 10 * x + y);
  // The smallest box, one cell with low and high ends equal.
  OffsetGrid one = allocoffsetgrid(0, 0, 0, 0);
  EXPECT_EQ(one.at(0, 0), 0.0);
}

}  // namespace

// The read range from the stretch ends alone equals the one from every cell, for boxes on
// either side of 0 and across it, sources wider, narrower and shifted, masks on either side.
TEST(ReadRange, StretchEndsGiveWhatEveryCellGives) {
  struct Case { int masklo, maskhi; };
  const Case masks[] = {{0, 3}, {-2, 1}, {-3, -1}, {1, 4}, {0, 0}};
  for (const Case& m : masks)
    for (int p : {1, 2, 4, 8, 32})
      for (int dstlo = -70; dstlo <= 40; dstlo += 11)
        for (int width : {0, 1, 5, 63, 130})
          for (int srclo = -50; srclo <= 30; srclo += 13)
            for (int srcwidth : {0, 7, 40, 100}) {
              const int dsthi = dstlo + width, srchi = srclo + srcwidth;
              // Collects the lowest and highest source index over all positions. any stays false
              // when no position has a term, and then lo and hi mean nothing.
              bool any = false;
              int lo = 0, hi = 0;
              for (int pos = dstlo; pos <= dsthi; ++pos) {
                TermRange t = termrange(m.masklo, m.maskhi, pos, srclo, srchi, p);
                if (t.first > t.last) continue;
                // The largest mask index reads the lowest source cell. For pos = 5, p = 2 and
                // terms 0..2 the reads span 1..5.
                int a = pos - p * t.last, b = pos - p * t.first;
                // The first position with terms sets both ends, because the initial 0 may lie
                // outside the real range.
                if (!any || a < lo) lo = a;
                if (!any || b > hi) hi = b;
                any = true;
              }
              int flo = 0, fhi = 0;
              // The return value must say whether anything is read at all. The two ends are
              // compared only if something is.
              ASSERT_EQ(readrange(m.masklo, m.maskhi, dstlo, dsthi, srclo, srchi, p, flo, fhi), any)
                  << m.masklo << " " << m.maskhi << " p=" << p << " dst " << dstlo << ".." << dsthi << " src " << srclo
                  << ".." << srchi;
              if (any) {
                ASSERT_EQ(flo, lo);
                ASSERT_EQ(fhi, hi);
              }
            }
}
