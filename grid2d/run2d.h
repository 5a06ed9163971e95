// The one 2-D run of gridcasc, gridjet and the Python module:
//
//   arguments -> masks -> levels -> start values -> cascade to level n-1 -> level n, consumed
//   by a sink (the data files, or numpy arrays),
//
// with the transcript of the programs on the console. Every refusal is a textio::RunError.
#pragma once

#include <functional>

#include "grid2d/grid2d.h"
#include "grid2d/runmemory.h"

namespace grid2d {

// How the two programs differ before the output: gridjet puts the unit start value at the
// origin even with a PhiatInt file and prints line breaks in place of the mask echo.
enum class Variant2D { gridcasc, gridjet };

// What consumes level n. differences: it reads the neighbours at +1 of each sampled cell (the
// difference quotients), so the levels keep them. storage, when given, adds the sink's terms to
// the run's memory plan (its stream's buffers, its arrays). checkroom, when given, runs once the
// level boxes are known and before the start values are read (the check of the disk for the
// files).
struct LevelSink {
  bool differences = true;
  SinkStorage storage;
  std::function<void(const RunValues&)> checkroom;
  std::function<void(const RunValues&)> consume;
};

// The run of the command line argv (argc words, the program's name first).
void run2d(RunValues& run, int argc, char** argv, Variant2D variant, const LevelSink& sink);

}  // namespace grid2d
