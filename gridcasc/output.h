// gridcasc's data files under data/: x and y coordinates, one value matrix and one matrix of
// the mixed difference quotient per component.
#pragma once

#include "grid2d.h"

void writeoutput(RunValues& run);
