// The memory plan of a 2-D run (memory/memoryplan.h). It is made at step 4, before anything is
// allocated and before the depth is checked, so it counts in doubles from the sums of the
// supports' ends alone (no overflow at any n; a level beyond the machine is refused here):
//
//   nested boxes  cascade: the largest level l (l < n) beside level l-1; beside: level n-1;
//                 held: the start values' grid, added at step 5 once its box is read;
//   spanning      held: the two grids over the span;
//
// and the sink's own terms (LevelSink::storage): the output stream's buffers (datafiles.h), or
// the arrays that take level n. Each term is an upper bound of the blocks the run obtains for it.
#pragma once

#include <functional>

#include "memory/memoryplan.h"

#include "grid2d/grid2d.h"

namespace grid2d {

// How many indices of level n's box the ratio samples along x and along y, from the sums (the
// boxes are not set yet): exact wherever the run can go on.
struct SampleCounts {
  double nx = 0, ny = 0;
};
SampleCounts samplecounts(const RunValues& run);

// Sampled indices together with their neighbours at +1, as the difference quotients read them:
// n + 1 where the samples are consecutive (ratio +-1), else 2n.
double withneighbours(double n, int ratio);

// Step 4's plan into run.memory: the stores' terms, then storage's (the sink's, when given);
// refused or settled there (textio::settleplan).
using SinkStorage = std::function<void(const RunValues&, const SampleCounts&, textio::MemoryPlan&)>;
void planmemory(RunValues& run, const SinkStorage& storage);

// Step 5: the nested layout's start values' grid over ax x ay joins the plan (refused, or the
// stream's threads lowered, when it does not fit beside the rest).
void planstartgrid(RunValues& run, const Axis& ax, const Axis& ay);

}  // namespace grid2d
