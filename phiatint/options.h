// What a phiatint run is asked to do, from its command line:
//
//   phiatint [--matrix a b c d] scalingmask multiplicity [output]
//   phiatint --1d scalmask multi [dilation [output]]
//
// Only the program's main and the fuzz targets see argv; the Python module fills the options
// from its arguments, checked by the same routines with the same messages.
#pragma once

#include <optional>
#include <string>

#include "phiatint/mask/dilationmatrix.h"

namespace phiatint {

extern const char* const usagetext;

struct Options {
  int dims = 2;                          // 1: --1d
  std::string mask;                      // the scaling mask's file
  int r = 1;
  int d = 2;                             // the dilation in one dimension
  std::optional<DilationMatrix> matrix;  // --matrix: M in place of 2I
  // The PhiatInt file; without it the 2-D values go to standard output, and a 1-D run is
  // its report alone.
  std::optional<std::string> output;
};

// The options of the command line argv (argc words, the program's name first); a usage error,
// or a bad multiplicity, dilation or dilation matrix, is a textio::RunError.
Options parse(int argc, char** argv);

// A multiplicity (1..79) and a dilation (2..32768 in magnitude), each the whole of its text.
int multiplicityof(const char* text);
int dilationof(const char* text);

// The dilation matrix [[a, b], [c, d]] from its four entries (each the whole of its text, up to
// 2^15 in magnitude), refused unless it is expanding.
DilationMatrix dilationmatrixof(const char* const entries[4]);

}  // namespace phiatint
