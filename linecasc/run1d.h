// The one 1-D run of linecasc and the Python module:
//
//   arguments -> masks -> level table -> (phi at the integers) -> the windows' storage -> the
//   samples of level n,
//   consumed by a sink (the data file, or numpy arrays),
//
// with linecasc's transcript on the console. Every refusal is a textio::RunError.
#pragma once

#include <functional>

#include "linecasc/linecasc.h"

namespace linecasc {

// What takes the samples. heldbytes, when given: what the sink holds beside the stream (its
// arrays), counted in the run's memory plan. consume gets the run once its stream is planned
// (blocksamples gives the samples of any block).
struct SampleSink {
  std::function<double(const LineRun&)> heldbytes;
  std::function<void(LineRun&)> consume;
};

// The run of the command line argv (argc words, the program's name first).
void run1d(LineRun& run, int argc, char** argv, const SampleSink& sink);

}  // namespace linecasc
