// gridjet's data files under data/: the coordinate and value files of gridcasc framed by the
// ends of the wavelet vector's support and a border of zeros.
#pragma once

#include <vector>

#include "textio/diskroom.h"
#include "grid2d/grid2d.h"
#include "grid2d/runmemory.h"

namespace gridjet {

// The files the run will write and their bytes, for the check of the disk before the run.
std::vector<textio::PlannedFile> plannedframedfiles(const grid2d::RunValues& run);

// The matrix stream's buffers in the run's memory plan.
void planframedoutput(const grid2d::RunValues& run, const grid2d::SampleCounts& counts, textio::MemoryPlan& plan);

void writeframedoutput(const grid2d::RunValues& run);

}  // namespace gridjet
