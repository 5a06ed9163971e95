// sobolevexponent (with the sum and the sum rules it takes) on GHM, the Zwart-Powell element
// (2I, doubled directions, quincunx), B-splines of order 8 and 20, the tensor B-spline of order
// 14 (841 unknowns), a 2-D r = 2 mask on a 6 x 6 box and a 1-D r = 7 mask with 2401 unknowns.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "tests/phiatint/boxspline.h"
#include "phiatint/mask/latticemask.h"
#include "phiatint/mask/masksum.h"
#include "phiatint/mask/sumrules.h"
#include "phiatint/sobolev/transition.h"

using namespace phiatint;

namespace {

// Each coef[k] is the r x r matrix at point k, row by row, and must hold r * r numbers, since they
// are joined without a check. The second axis is the single index 0.
LatticeMask line(int r, const std::vector<std::vector<double>>& coef) {
  LatticeMask P;
  P.dims = 1;
  P.d = 2;
  P.r = r;
  P.box = Box{0, int(coef.size()) - 1, 0, 0};
  for (const auto& c : coef) P.values.insert(P.values.end(), c.begin(), c.end());
  return P;
}

// P(k1, k2) = A(k1) (x) B(k2).
LatticeMask tensor(const LatticeMask& A, const LatticeMask& B) {
  // B's own first axis becomes the second axis here. The push order fixes the layout: x, then y,
  // then row a * B.r + b, then column c * B.r + d. GHM (r = 2, 0..3) with bspline(2) (0..2) gives
  // 12 matrices of 4 numbers.
  LatticeMask P;
  P.r = A.r * B.r;
  P.box = Box{A.box.xlo, A.box.xhi, B.box.xlo, B.box.xhi};
  for (int i = A.box.xlo; i <= A.box.xhi; ++i)
    for (int j = B.box.xlo; j <= B.box.xhi; ++j)
      for (int a = 0; a < A.r; ++a)
        for (int b = 0; b < B.r; ++b)
          for (int c = 0; c < A.r; ++c)
            for (int d = 0; d < B.r; ++d) P.values.push_back(A.at(i, 0)[a * A.r + c] * B.at(j, 0)[b * B.r + d]);
  return P;
}

// Binomial coefficients scaled by 2^(1-m), which sum to 2. For m = 2, b runs 1, 2, 1 and the mask
// is 0.5, 1, 0.5.
LatticeMask bspline(int m) {
  std::vector<std::vector<double>> c;
  double b = 1;
  for (int k = 0; k <= m; ++k) {
    c.push_back({std::ldexp(b, 1 - m)});
    // Multiplying before dividing keeps b a whole number at each step, so no rounding enters for
    // the orders used here.
    b = b * (m - k) / (k + 1);
  }
  return line(1, c);
}

LatticeMask ghm() {
  const double s = std::sqrt(2.0);
  return line(2, {{0.6, 4 * s / 5, -1 / (10 * s), -0.3}, {0.6, 0, 9 / (10 * s), 1}, {0, 0, 9 / (10 * s), -0.3},
                  {0, 0, -1 / (10 * s), 0}});
}

// The box spline of the directions (tests/phiatint/boxspline.h) as a lattice mask.
LatticeMask boxspline(const std::vector<std::pair<int, int>>& dirs) {
  BoxCoefficients c = boxsplinecoefficients(dirs);
  const BoxBounds b = boxbounds(c);
  LatticeMask P;
  P.box = Box{b.xlo, b.xhi, b.ylo, b.yhi};
  // The values are dense in the same x-then-y order as in tensor, so box points absent from the
  // map need an explicit 0. count() comes first because operator[] would insert them.
  for (int i = b.xlo; i <= b.xhi; ++i)
    for (int j = b.ylo; j <= b.yhi; ++j) P.values.push_back(c.count({i, j}) ? c[{i, j}] : 0.0);
  return P;
}

// r x r coefficients on 0..n-1 with one sum rule (y = e_0).
LatticeMask randomline(int r, int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> entry(-0.5 / n, 0.5 / n);
  std::vector<std::vector<double>> c(std::size_t(n), std::vector<double>(std::size_t(r * r)));
  for (auto& m : c)
    for (double& x : m) x = entry(random);
  // Even and odd k are corrected separately: the first row of the matrix at k = e is set so that
  // the first rows over k = e, e + 2, ... sum to (1, 0, ...). With n = 6, k = 0 balances 2 and 4,
  // and k = 1 balances 3 and 5. n must be at least 2.
  for (int e = 0; e < 2; ++e)
    for (int d = 0; d < r; ++d) {
      double rest = 0;
      for (int k = e + 2; k < n; k += 2) rest += c[std::size_t(k)][std::size_t(d)];
      c[std::size_t(e)][std::size_t(d)] = (d == 0 ? 1.0 : 0.0) - rest;
    }
  return line(r, c);
}

void exponent(benchmark::State& state, const LatticeMask& P) {
  for (auto _ : state) {
    const MaskSum sum = checkmasksum(P);
    // Without a vector y there is nothing to test sum rules against, so the order is taken as 0.
    const int rules = sum.hasy ? sumruleorder(P, sum.y) : 0;
    const Sobolev s = sobolevexponent(P, sum, rules);
    benchmark::DoNotOptimize(s.exponent);
    // Plain counters, overwritten in each iteration, so the last result is reported beside the
    // time.
    state.counters["exponent"] = s.exponent;
    state.counters["unknowns"] = double(s.unknowns);
  }
}

const std::vector<std::pair<int, int>> zp = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

// Four scalar coefficients summing to 2, the absolute determinant of the matrix 1 1 1 -1 set in m.
LatticeMask quincunx() {
  LatticeMask P;
  P.box = Box{0, 1, 0, 1};
  P.values = {0.5, 0.5, 0.5, 0.5};
  P.m = {1, 1, 1, -1};
  return P;
}

std::vector<std::pair<int, int>> twice(std::vector<std::pair<int, int>> d) {
  // The copy is needed: inserting a vector's own range into itself is not allowed, as growth would
  // invalidate the iterators.
  const auto copy = d;
  d.insert(d.end(), copy.begin(), copy.end());
  return d;
}

}  // namespace

// The capture evaluates its arguments when the benchmark function is entered, so building the mask
// stays outside the timed loop.
BENCHMARK_CAPTURE(exponent, ghm, ghm())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exponent, ghm_times_hat, tensor(ghm(), bspline(2)))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exponent, zwart_powell, boxspline(zp))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exponent, zwart_powell_twice, boxspline(twice(zp)))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exponent, zwart_powell_quincunx, quincunx())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exponent, bspline8, bspline(8))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exponent, bspline20, bspline(20))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(exponent, r2_6x6, tensor(randomline(2, 6, 5), bspline(5)))->Unit(benchmark::kMillisecond);
// 841 is 29 x 29, where 29 counts the differences -14..14 of two indices in 0..14. A single
// iteration keeps this slow case to one solve.
BENCHMARK_CAPTURE(exponent, tensor_bspline14, tensor(bspline(14), bspline(14)))
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
// 25 coefficients have 49 index differences, and 49 times the 7 x 7 matrix entries gives 2401.
BENCHMARK_CAPTURE(exponent, r7_2401_unknowns, randomline(7, 25, 3))->Unit(benchmark::kSecond)->Iterations(1);
