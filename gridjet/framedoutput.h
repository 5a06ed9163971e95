// gridjet's data files under data/: the coordinate and value files of gridcasc framed by the
// ends of the wavelet vector's support and a border of zeros.
#pragma once

#include "grid2d.h"

void writeframedoutput(RunValues& run);
