// One refinement level of an r = 2 mask on 4 x 4 coefficients at a deep level: the run-wise
// step the programs use against the plain loop that sums cell by cell (kept here only).
#include <benchmark/benchmark.h>

#include <random>

#include "grid2d.h"
#include "refine.h"
#include "termrange.h"

namespace {

struct Level {
  int r = 2, p;
  Support m{0, 3, 0, 3};
  Box from, to;
  GridStack mask, src, dst;
  explicit Level(int l) : p(1 << (l - 1)) {
    // Level boxes of supports [0..3]^2 and [-1..2]^2: 2^(l-1) * [-1, 5].
    from = {-p / 2, 5 * p / 2, -p / 2, 5 * p / 2};
    to = {-p, 5 * p, -p, 5 * p};
    mask = allocgridstack(r * r, 0, 3, 0, 3);
    src = allocgridstack(r, to.xlo - 16, to.xhi + 16, to.ylo - 16, to.yhi + 16);
    dst = allocgridstack(r, to.xlo - 16, to.xhi + 16, to.ylo - 16, to.yhi + 16);
    std::mt19937_64 gen(1);
    std::uniform_real_distribution<double> v(-1, 1);
    for (auto& g : mask)
      for (int x = 0; x <= 3; ++x)
        for (int y = 0; y <= 3; ++y) g.at(x, y) = v(gen);
    for (auto& g : src)
      for (int x = from.xlo; x <= from.xhi; ++x)
        for (int y = from.ylo; y <= from.yhi; ++y) g.at(x, y) = v(gen);
  }
};

void plainlevel(Level& L) {
  for (int x = L.to.xlo; x <= L.to.xhi; ++x)
    for (int y = L.to.ylo; y <= L.to.yhi; ++y)
      for (int c = 0; c < L.r; ++c) {
        double sum = 0.0;
        TermRange k1 = termrange(L.m.xlo, L.m.xhi, x, L.from.xlo, L.from.xhi, L.p);
        TermRange k2 = termrange(L.m.ylo, L.m.yhi, y, L.from.ylo, L.from.yhi, L.p);
        for (int a = k1.first; a <= k1.last; ++a)
          for (int b = k2.first; b <= k2.last; ++b)
            for (int d = 0; d < L.r; ++d)
              sum = L.mask[std::size_t(c * L.r + d)].at(a, b) * L.src[std::size_t(d)].at(x - L.p * a, y - L.p * b) + sum;
        L.dst[std::size_t(c)].at(x, y) = sum;
      }
}

void BM_RefineRuns(benchmark::State& state) {
  Level L(int(state.range(0)));
  for (auto _ : state) {
    refinelevel(L.mask, L.m, L.src, L.from, L.dst, L.to, L.p, L.r);
    benchmark::ClobberMemory();
  }
  double cells = double(L.to.xhi - L.to.xlo + 1) * (L.to.yhi - L.to.ylo + 1) * L.r;
  state.counters["ns/cell"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RefinePlain(benchmark::State& state) {
  Level L(int(state.range(0)));
  for (auto _ : state) {
    plainlevel(L);
    benchmark::ClobberMemory();
  }
  double cells = double(L.to.xhi - L.to.xlo + 1) * (L.to.yhi - L.to.ylo + 1) * L.r;
  state.counters["ns/cell"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_RefineRuns)->Arg(7)->Arg(9)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefinePlain)->Arg(7)->Arg(9)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
