// What a linecasc run is given, and the text it must give: its transcript, the warning of a
// negative dilation and the lines of its data file.
#pragma once

#include <string>
#include <vector>

#include "tests/common/runprogram.h"

struct MaskText {
  int low, high;
  std::vector<double> values;  // (high - low + 1) * r * r, in file order
};

// What a run is given and the level table it must report.
struct RunInput {
  int r, n;
  std::string d;  // the sixth argument; empty for the default dilation
  MaskText scal, wav;
  std::vector<int> N;  // N[1..n]
  int grid;            // |d|^n
};

// The mask file: its bounds, then every value with "%.17g" (nan, inf and -0 as scanf reads them).
std::string filetext(const MaskText& m);

// The arguments of the run, with scal.txt and wav.txt as the mask files.
std::vector<std::string> arguments(const RunInput& s, const std::string& datafile);

// The console text of the run; complete adds the two lines of a written data file.
std::string transcript(const RunInput& s, bool complete);

// Standard error of a complete run: the warning line of a negative dilation, else nothing.
std::string warning(const RunInput& s);

// One line of the data file, "%24.16f " for the abscissa and each value.
std::string dataline(double x, const std::vector<double>& values);

// The data file: the zero line at x0, sample i at i / grid + x0, the zero line at x1.
std::string datafile(int grid, double x0, double x1, const std::vector<std::vector<double>>& rows);

// The mask files written into dir, then the built linecasc run there with the data file out.
ProgramResult runinput(const TempDir& dir, const RunInput& s, const std::string& out);
