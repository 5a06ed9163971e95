// linecasc's samples by the defining loops over whole levels, as a judge for the program: the
// level table, every level 2..n-1 over 0..N[n] with the entries above a level's range 0.0, the
// wavelet samples from p = max(0, (i - N[n-1]) / G) to min(Lb, i / G).
#pragma once

#include <vector>

#include "tests/linecasc/linerun.h"

struct ModelOutput {
  std::vector<int> N;  // N[1..n]
  int grid = 0;        // |d|^n
  double x0 = 0, x1 = 0;
  std::vector<std::vector<double>> rows;  // column 0 of w(i), one row per sample
};

// s.N and s.grid are not read: the model forms its own.
ModelOutput modelrun(const RunInput& s);
