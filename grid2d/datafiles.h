// What the two output layouts share: the sampled indices and the opening and closing of each
// data file with its failure messages.
#pragma once

#include <vector>

#include "outfile.h"

#include "grid2d.h"

// The indices lo..hi whose remainder on division by ratio is zero, ascending.
std::vector<int> sampledindices(int lo, int hi, int ratio);

// The sampled indices of level n's box, x along a line of a matrix file, y across its lines.
struct SampledAxes {
  std::vector<int> xs, ys;
};

// The start of both output layouts: the "Output data" line, p doubled to 2^n, and the axes.
SampledAxes startoutput(RunValues& run);

// On failure: "Can no open file for writing!" on standard error, status -1.
void opendatafile(textio::OutFile& f, const char* name);

// On a failed write or close: the file is removed, one line naming it on standard error,
// status -1.
void closedatafile(textio::OutFile& f);

// A file of coordinates index / p, one "%24.16f\n" line each, between optional end lines.
void writecoordinates(const char* name, const std::vector<int>& indices, int p, const double* first,
                      const double* last);
