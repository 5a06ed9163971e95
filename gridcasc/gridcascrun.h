// The whole gridcasc run; main() only calls it, and a harness can drive it in one process.
#pragma once

#include "grid2d/run2d.h"

namespace gridcasc {

// The data files as the sink of the 2-D run: their stream's memory, the disk, the writing.
grid2d::LevelSink datafilesink();

int rungridcasc(int argc, char** argv);

}  // namespace gridcasc
