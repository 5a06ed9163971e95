// The whole linecasc run; main() only calls it, and a harness can drive it in one process.
#pragma once

#include "linecasc/run1d.h"

namespace linecasc {

// The data file as the sink of the 1-D run: its buffer in the memory plan, then the writing.
SampleSink datafilesink();

// The program: its command line parsed, its masks read from the files it names, its run in c.
int runlinecasc(int argc, char** argv, textio::RunContext& c);

}  // namespace linecasc
