// The one 1-D run of linecasc and the Python module:
//
//   options -> masks -> level table -> (phi at the integers) -> the windows' storage -> the
//   samples of level n,
//   consumed by a sink (the data file, or numpy arrays),
//
// with linecasc's transcript on the console. Every refusal is a textio::RunError.
#pragma once

#include <functional>
#include <optional>

#include "linecasc/linecasc.h"
#include "program/runcontext.h"

namespace linecasc {

// What takes the samples. heldbytes, when given: what the sink holds beside the stream (its
// arrays), counted in the run's memory plan. consume gets the run once its stream is planned
// (blocksamples gives the samples of any block).
struct SampleSink {
  std::function<double(const LineRun&)> heldbytes;
  std::function<void(LineRun&)> consume;
};

// The masks and phi at the integers a caller gives as values (the module's arrays); each one
// absent is read from the file the options name, at the step where linecasc reads it.
struct LineMasks {
  std::optional<MaskValues> scaling, wavelet;
  std::optional<IntegerValues> start;
};

// The run in the context c (bound to its threads while it lasts); run keeps its values for a
// caller that reads them afterwards (its memory plan).
void run1d(const LineOptions& options, const LineMasks& masks, const SampleSink& sink, textio::RunContext& c);
void run1d(LineRun& run, const LineOptions& options, const LineMasks& masks, const SampleSink& sink, textio::RunContext& c);

}  // namespace linecasc
