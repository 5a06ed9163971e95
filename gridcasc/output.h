// gridcasc's data files under data/: x and y coordinates, one value matrix and one matrix of
// the mixed difference quotient per component.
#pragma once

#include <vector>

#include "textio/diskroom.h"
#include "grid2d/grid2d.h"
#include "grid2d/runmemory.h"

namespace gridcasc {

// The files the run will write and their bytes, for the check of the disk before the run.
std::vector<textio::PlannedFile> plannedfiles(const grid2d::RunValues& run);

// The matrix stream's buffers in the run's memory plan.
void planoutput(const grid2d::RunValues& run, const grid2d::SampleCounts& counts, textio::MemoryPlan& plan);

void writeoutput(const grid2d::RunValues& run);

}  // namespace gridcasc
