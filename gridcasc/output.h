// gridcasc's data files under data/: x and y coordinates, one value matrix and one matrix of
// the mixed difference quotient per component.
#pragma once

#include <vector>

#include "diskroom.h"
#include "grid2d.h"

namespace gridcasc {

// The files the run will write and their bytes, for the check of the disk before the run.
std::vector<textio::PlannedFile> plannedfiles(const grid2d::RunValues& run);

void writeoutput(const grid2d::RunValues& run);

}  // namespace gridcasc
