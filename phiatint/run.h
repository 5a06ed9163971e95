// The one phiatint run of the program, the Python module and the fuzz targets:
//
//   options -> mask values -> analysis -> report and values,
//
// then, for the program, the report printed and the values written as a PhiatInt file. Every
// refusal is a textio::RunError.
#pragma once

#include <optional>
#include <string>

#include "phiatint/analysis.h"
#include "phiatint/mask/latticemask.h"
#include "phiatint/options.h"
#include "program/runcontext.h"

namespace phiatint {

// The mask of the file the options name, read as the program reads it, with the dilation
// (matrix) they give.
LatticeMask readmask(const Options& o);

struct Run {
  Analysis analysis;
  std::string report;  // as the program prints it
  std::string values;  // the PhiatInt file of the values where they are vouched for, else empty
};

// The run in the context c (bound to this thread while it lasts, its memory budget read afresh
// when it starts): the mask, handed in as values or else read from the file the options name,
// analysed under the options' dilation.
Run run(const Options& o, std::optional<LatticeMask> mask, textio::RunContext& c);

// Ends a run whose values cannot be vouched for (status 2), saying why.
void requirevalues(const Run& run);

// The program: the run of the command line argv (argc words, the program's name first) in c,
// its report on standard output (on standard error when standard output carries the values),
// then the values written. Its exit status.
int runphiatint(int argc, char** argv, textio::RunContext& c);

}  // namespace phiatint
