#include "grid2d/runmemory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "grid2d/datafiles.h"
#include "grid2d/levelgrid.h"

namespace grid2d {

namespace {

// The kept indices among extent consecutive ones, at most: every index for modulus 1, else
// residues in each whole modulus and at most residues more.
double keptcount(double extent, int shift, int residues) {
  if (shift == 0) return extent;
  return std::min(extent, (std::floor(std::ldexp(extent, -shift)) + 1) * residues);
}

// Level l's box spans 2^(l-1) times the sums of the supports' ends in each direction.
double levelextent(double lo, double hi, int l) { return std::ldexp(hi - lo, l - 1) + 1; }

// Bytes of level l's own grid (nested layout).
double levelbytes(const RunValues& run, const std::array<double, 4>& sum, int l) {
  const int shift = std::min(run.shift, l);
  const double rows = keptcount(levelextent(sum[0], sum[1], l), shift, run.residues);
  const double cols = keptcount(levelextent(sum[2], sum[3], l), shift, run.residues);
  return double(run.r) * rows * cols * sizeof(double);
}

// Bytes of one grid over the span: level n's box and the margin on each side.
double spanbytes(const RunValues& run, const std::array<double, 4>& sum) {
  return double(run.r) * (levelextent(sum[0], sum[1], run.n) + 2 * gridmargin) *
         (levelextent(sum[2], sum[3], run.n) + 2 * gridmargin) * sizeof(double);
}

void planlevels(const RunValues& run, textio::MemoryPlan& plan) {
  const std::array<double, 4> sum = supportsums(run);
  const int n = run.n;
  if (!nestedsums(sum)) {
    plan.held = 2 * spanbytes(run, sum);
    return;
  }
  // Levels l and l-1 side by side while level l is computed; level n-1 while level n streams.
  for (int l = 1; l <= n - 1; ++l)
    plan.cascade = std::max(plan.cascade, levelbytes(run, sum, l) + (l >= 2 ? levelbytes(run, sum, l - 1) : 0.0));
  plan.beside = n >= 2 ? levelbytes(run, sum, n - 1) : 0.0;
}

}  // namespace

namespace {

// The multiples of step in level n's box along one direction: exact while the box ends are
// exact in doubles (every run that gets past the 32-bit checks), else a bound that is as large
// (a box of one index holds at most one, however far out it lies).
double sampledalong(double lo, double hi, int n, int ratio) {
  if (lo == hi) return 1;
  const double a = std::ldexp(lo, n - 1), b = std::ldexp(hi, n - 1), step = std::fabs(double(ratio));
  if (std::fabs(a) < 0x1p53 && std::fabs(b) < 0x1p53) return sampledcount(std::int64_t(a), std::int64_t(b), ratio);
  return std::floor((b - a) / step) + 2;
}

}  // namespace

SampleCounts samplecounts(const RunValues& run) {
  const std::array<double, 4> sum = supportsums(run);
  return {sampledalong(sum[0], sum[1], run.n, run.ratio), sampledalong(sum[2], sum[3], run.n, run.ratio)};
}

double withneighbours(double n, int ratio) { return std::llabs(std::int64_t(ratio)) == 1 ? n + 1 : 2 * n; }

void planmemory(RunValues& run, const SinkStorage& storage) {
  run.memory = textio::MemoryPlan{};
  planlevels(run, run.memory);
  if (storage) storage(run, samplecounts(run), run.memory);
  textio::settleplan(run.memory);
}

void planstartgrid(RunValues& run, const Axis& ax, const Axis& ay) {
  run.memory.held += levelgridbytes(run.r, ax, ay);
  textio::recheckplan(run.memory);
}

}  // namespace grid2d
