// The one 2-D run of gridcasc, gridjet and the Python module:
//
//   options -> masks -> levels -> start values -> cascade to level n-1 -> level n, consumed
//   by a sink (the data files, or numpy arrays),
//
// with the transcript of the programs on the console of the run's context. Every refusal is a
// textio::RunError.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "grid2d/grid2d.h"
#include "grid2d/runmemory.h"
#include "program/arguments.h"
#include "program/runcontext.h"

namespace grid2d {

// The run's options, as gridcasc's and gridjet's command line gives them; the refusals of values
// no run can use come with the run's first step, so a caller that builds them gets the same.
struct Options2D {
  Variant2D variant = Variant2D::gridcasc;
  std::string scalpath, wavpath;  // the mask files, read unless the masks are given
  textio::NumberArg r, n, ratio;
  bool ratiogiven = false;        // else the ratio is 1, and the default start says so
  std::optional<std::string> phiatintpath;  // the start values' file
};

// The command line argv (argc words, the program's name first); the usage text as a RunError
// for a wrong count.
Options2D parse2d(int argc, char** argv, Variant2D variant);

// A mask as values: its support and the entries of its coefficient matrices, entry e = row * r +
// col of the matrix at (k1, k2) at coeffs[((k1 - k1lo) * (k2hi - k2lo + 1) + k2 - k2lo) * r * r + e].
struct Mask2D {
  Support support;
  std::vector<double> coeffs;
};

// The values at the integer points as values: over box, component c at (x, y) at
// values[(c * ny + y - ylo) * nx + x - xlo].
struct StartValues2D {
  Box box;
  std::vector<double> values;
};

// The masks and start values a caller gives as values (the module's arrays); each one absent is
// read from the file the options name, at the step where the programs read it (the start
// values' file straight into the level store, whose grids may be far smaller than its box).
struct Masks2D {
  std::optional<Mask2D> scaling, wavelet;
  std::optional<StartValues2D> start;
};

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

// The run in the context c (bound to its threads while it lasts); run keeps its values for a
// caller that reads them afterwards (its memory plan).
void run2d(const Options2D& options, const Masks2D& masks, const LevelSink& sink, textio::RunContext& c);
void run2d(RunValues& run, const Options2D& options, const Masks2D& masks, const LevelSink& sink, textio::RunContext& c);

}  // namespace grid2d
