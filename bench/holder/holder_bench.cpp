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

BENCHMARK_CAPTURE(holder, hat, "hat_scaling.txt", 1, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(holder, bspline3, "bspline3_scaling.txt", 1, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(holder, daub4, "daub4_scaling.txt", 1, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(holder, hermite, "hermite_scaling.txt", 2, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(holder, ghm, "ghm_scaling.txt", 2, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(holder, hat3, "hat3_scaling.txt", 1, 3)->Unit(benchmark::kMillisecond);

}  // namespace
