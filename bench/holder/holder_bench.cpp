// Timings of the Hölder bracket (the digit matrices, the invariant closure of the differences,
// the Lyndon-word search and the invariant polytope) on the bundled 1-D example masks, the
// sum-rule order included, as phiatint --1d would compute it.
#include <benchmark/benchmark.h>

#include <string>

#include "phiatint/holder/holder.h"
#include "phiatint/mask/latticemask.h"
#include "linecasc/mask.h"
#include "phiatint/mask/masksum.h"
#include "phiatint/mask/sumrules.h"

using namespace phiatint;

namespace {

void holder(benchmark::State& state, const char* file, int r, int d) {
  const std::string path = std::string(EXAMPLES) + "/1d/" + file;
  const LatticeMask P = latticemask(linecasc::readmaskfile(path.c_str(), r, "cannot open", nullptr, nullptr), r, d);
  for (auto _ : state) {
    const MaskSum sum = checkmasksum(P);
    const Holder h = holderexponent(P, sum.hasy ? sumruleorder(P, sum.y) : 0, true);
    benchmark::DoNotOptimize(h.lower);
  }
}

// The orthogonal 4-coefficient mask next to Haar (a survey's straggler: its joint spectral
// radius is 1 - 6.6e-7, and the polytope norm's LP decides closure there).
void nearhaar(benchmark::State& state) {
  LatticeMask P;
  P.dims = 1;
  P.d = 2;
  P.r = 1;
  P.box = Box{0, 3, 0, 0};
  P.values = {0.99999933660211138, 1.000000663397008, 6.6339788851177417e-07, -6.6339700816042679e-07};
  for (auto _ : state) {
    const MaskSum sum = checkmasksum(P);
    const Holder h = holderexponent(P, sum.hasy ? sumruleorder(P, sum.y) : 0, true);
    benchmark::DoNotOptimize(h.lower);
  }
}

BENCHMARK(nearhaar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(holder, hat, "hat_scaling.txt", 1, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(holder, bspline3, "bspline3_scaling.txt", 1, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(holder, daub4, "daub4_scaling.txt", 1, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(holder, hermite, "hermite_scaling.txt", 2, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(holder, ghm, "ghm_scaling.txt", 2, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(holder, hat3, "hat3_scaling.txt", 1, 3)->Unit(benchmark::kMillisecond);

}  // namespace
