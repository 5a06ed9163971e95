// The whole gridcasc run; main() only calls it, and a harness can drive it in one process.
#pragma once

#include "grid2d/run2d.h"

namespace gridcasc {

// The data files as the sink of the 2-D run: their stream's memory, the disk, the writing.
grid2d::LevelSink datafilesink();

// The program: its command line parsed, its masks read from the files it names, its run in c.
int rungridcasc(int argc, char** argv, textio::RunContext& c);

}  // namespace gridcasc
