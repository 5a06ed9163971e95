#include "memory/memoryplan.h"

#include <algorithm>
#include <cmath>

#include "memory/membudget.h"
#include "program/runerror.h"
#include "threads/threadteam.h"

namespace textio {

double peakbytes(const MemoryPlan& plan, int threads) {
  const double stream = plan.beside + plan.shared + double(threads) * plan.perthread;
  // A term that is not a number fits nowhere: it must not drop out of the larger of the two.
  if (std::isnan(stream)) return stream;
  return plan.held + std::max(plan.cascade, stream);
}

namespace {

// Refuses the plan unless one stream thread fits; else the most threads up to most that fit.
int fittingthreads(const MemoryPlan& plan, int most) {
  if (!fitsinmemory(peakbytes(plan, 1))) throw memoryfailure();
  int t = int(std::clamp<std::int64_t>(std::min<std::int64_t>(most, plan.blocks), 1, INT32_MAX));
  while (t > 1 && !fitsinmemory(peakbytes(plan, t))) --t;
  return t;
}

}  // namespace

void settleplan(MemoryPlan& plan) {
  plan.booked = memorybooked();
  plan.threads = fittingthreads(plan, processthreads());
  fitthreads(peakbytes(plan, plan.threads));
  plan.threads = std::min(plan.threads, teamthreads());
}

void recheckplan(MemoryPlan& plan) { plan.threads = fittingthreads(plan, plan.threads); }

}  // namespace textio
