// One refinement level of an r = 2 mask on 4 x 4 coefficients at a deep level: the run-wise
// rows the programs compute (one thread here) against the plain loop that sums cell by cell
// (kept here only), and a level whose kept cells are those of ratio 4.
#include <benchmark/benchmark.h>

#include <random>

#include "grid2d/grid2d.h"
#include "grid2d/levelgrid.h"
#include "grid2d/refine.h"
#include "textio/termrange.h"

using namespace grid2d;

namespace {

// Input and output of one refinement step, built once before timing. Both loops only read src and
// mask and overwrite dst, so a Level can be reused for every iteration. p is 2^(l-1), the offset
// in grid points between neighbouring mask coefficients.
struct Level {
  int r = 2, p;
  Support m{0, 3, 0, 3};
  Box from, to;
  GridStack mask;
  LevelGrid src, dst;
  Level(int l, int shift) : p(1 << (l - 1)) {
    // Level boxes of supports [0..3]^2 and [-1..2]^2: 2^(l-1) * [-1, 5].
    from = {-p / 2, 5 * p / 2, -p / 2, 5 * p / 2};
    // With l = 7, p is 64, so from spans -32..160 and to spans -64..320 on both axes. l must be at
    // least 2 for p / 2 to be exact.
    to = {-p, 5 * p, -p, 5 * p};
    mask = allocgridstack(r * r, 0, 3, 0, 3);
    // The shift is capped at each level's own exponent; for the registered arguments (l of 7 or
    // more, shift 0 or 2) both caps leave it unchanged.
    int s0 = std::min(shift, l - 1), s1 = std::min(shift, l);
    src = alloclevelgrid(r, keptaxis(from.xlo, from.xhi, s0, 2), keptaxis(from.ylo, from.yhi, s0, 2));
    dst = alloclevelgrid(r, keptaxis(to.xlo, to.xhi, s1, 2), keptaxis(to.ylo, to.yhi, s1, 2));
    // A fixed seed and a fixed drawing order, mask first, give both benchmarks identical data for
    // the same arguments.
    std::mt19937_64 gen(1);
    std::uniform_real_distribution<double> v(-1, 1);
    for (auto& g : mask)
      for (int x = 0; x <= 3; ++x)
        for (int y = 0; y <= 3; ++y) g.at(x, y) = v(gen);
    for (int c = 0; c < r; ++c)
      for (int y : src.ay.indices())
        for (int x : src.ax.indices()) src.at(c, x, y) = v(gen);
  }
  double cells() const { return double(dst.cells()) * r; }
};

void plainlevel(Level& L) {
  for (int x : L.dst.ax.indices())
    for (int y : L.dst.ay.indices())
      for (int c = 0; c < L.r; ++c) {
        double sum = 0.0;
        // A term counts only where x - p * a lies inside from: at l = 7, x = 100 gives 100, 36 and
        // -28 for a = 0, 1, 2, but -92 for a = 3, below -32.
        TermRange k1 = termrange(L.m.xlo, L.m.xhi, x, L.from.xlo, L.from.xhi, L.p);
        TermRange k2 = termrange(L.m.ylo, L.m.yhi, y, L.from.ylo, L.from.yhi, L.p);
        for (int a = k1.first; a <= k1.last; ++a)
          for (int b = k2.first; b <= k2.last; ++b)
            for (int d = 0; d < L.r; ++d) {
              int sx = x - L.p * a, sy = y - L.p * b;
              // A point inside the box may still not be kept on a thinned level; it then counts as
              // zero and at() is not called.
              double v = L.src.holds(sx, sy) ? L.src.at(d, sx, sy) : 0.0;
              sum = L.mask[std::size_t(c * L.r + d)].at(a, b) * v + sum;
            }
        L.dst.at(c, x, y) = sum;
      }
}

void runwise(Level& L) {
  // The plan is made inside the timed call, so its cost is part of the result; it depends on the x
  // indices alone and serves every row.
  RefinePlan plan = refineplan(L.mask, L.m, L.p, L.r, LevelSource{&L.src, L.from, nullptr}, L.dst.ax.indices());
  for (int y : L.dst.ay.indices()) {
    // Two row pointers, one per component, so this array has to grow with Level::r. rowat takes a
    // storage position, hence pos(y) and not y.
    double* out[2] = {L.dst.rowat(0, L.dst.ay.pos(y)), L.dst.rowat(1, L.dst.ay.pos(y))};
    refinerow(plan, y, out);
  }
}

void report(benchmark::State& state, const Level& L) {
  // The rate is cells times iterations over time; kInvert turns it into seconds per cell, shown
  // with an SI suffix.
  state.counters["ns/cell"] = benchmark::Counter(L.cells(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RefineRuns(benchmark::State& state) {
  Level L(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    runwise(L);
    benchmark::ClobberMemory();
  }
  report(state, L);
}

void BM_RefinePlain(benchmark::State& state) {
  Level L(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    plainlevel(L);
    benchmark::ClobberMemory();
  }
  report(state, L);
}

BENCHMARK(BM_RefineRuns)->Args({7, 0})->Args({9, 0})->Args({10, 0})->Args({10, 2})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefinePlain)->Args({7, 0})->Args({9, 0})->Args({10, 0})->Args({10, 2})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
