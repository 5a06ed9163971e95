// One refinement level on its own: cells outside the destination box stay exactly as they were
// (a run of cells must never spill over its ends), and every cell is the ordered sum.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "grid2d.h"
#include "refine.h"
#include "termrange.h"

namespace {

TEST(RefineLevel, TouchesOnlyItsBoxAndSumsInOrder) {
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  const double guard = std::nan("1");
  for (int p : {1, 2, 4, 8}) {
    for (int r : {1, 2}) {
      Support m{-1, 2, 0, 3};
      Box from{-3 * p / 2, 2 * p, -p, 3 * p};  // a level box, loosely
      Box to{-3 * p, 4 * p, -2 * p, 6 * p};
      Box span{to.xlo - 16, to.xhi + 16, to.ylo - 16, to.yhi + 16};
      GridStack mask = allocgridstack(r * r, m.xlo, m.xhi, m.ylo, m.yhi);
      GridStack src = allocgridstack(r, span.xlo, span.xhi, span.ylo, span.yhi);
      GridStack dst = allocgridstack(r, span.xlo, span.xhi, span.ylo, span.yhi);
      for (auto& g : mask)
        for (int x = m.xlo; x <= m.xhi; ++x)
          for (int y = m.ylo; y <= m.yhi; ++y) g.at(x, y) = value(gen);
      // Values everywhere in the source, stale cells included.
      for (auto& g : src)
        for (int x = span.xlo; x <= span.xhi; ++x)
          for (int y = span.ylo; y <= span.yhi; ++y) g.at(x, y) = value(gen);
      for (auto& g : dst)
        for (int x = span.xlo; x <= span.xhi; ++x)
          for (int y = span.ylo; y <= span.yhi; ++y) g.at(x, y) = guard;

      refinelevel(mask, m, src, from, dst, to, p, r);

      for (int c = 0; c < r; ++c)
        for (int x = span.xlo; x <= span.xhi; ++x)
          for (int y = span.ylo; y <= span.yhi; ++y) {
            double got = dst[std::size_t(c)].at(x, y);
            bool inbox = x >= to.xlo && x <= to.xhi && y >= to.ylo && y <= to.yhi;
            if (!inbox) {
              ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(guard))
                  << "p=" << p << " cell " << x << "," << y;
              continue;
            }
            double sum = 0.0;
            TermRange k1 = termrange(m.xlo, m.xhi, x, from.xlo, from.xhi, p);
            TermRange k2 = termrange(m.ylo, m.yhi, y, from.ylo, from.yhi, p);
            for (int a = k1.first; a <= k1.last; ++a)
              for (int b = k2.first; b <= k2.last; ++b)
                for (int d = 0; d < r; ++d)
                  sum = mask[std::size_t(c * r + d)].at(a, b) * src[std::size_t(d)].at(x - p * a, y - p * b) + sum;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(sum))
                << "p=" << p << " cell " << x << "," << y;
          }
    }
  }
}

TEST(AllocOffsetGrid, SignedIndicesReachEveryZeroElement) {
  OffsetGrid g = allocoffsetgrid(-3, 2, -1, 1);
  for (int x = -3; x <= 2; ++x)
    for (int y = -1; y <= 1; ++y) {
      EXPECT_EQ(g.at(x, y), 0.0);
      g.at(x, y) = 10 * x + y;
    }
  for (int x = -3; x <= 2; ++x)
    for (int y = -1; y <= 1; ++y) EXPECT_EQ(g.at(x, y), 10 * x + y);
  OffsetGrid one = allocoffsetgrid(0, 0, 0, 0);
  EXPECT_EQ(one.at(0, 0), 0.0);
}

}  // namespace
