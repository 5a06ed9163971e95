// Level n, the wavelet vector psi(t) = sum Q_k phi(2t - k), computed from level n-1 row by row at
// the columns the data files show, as they are written; level n is never stored.
#pragma once

#include <vector>

#include "grid2d/grid2d.h"
#include "grid2d/refine.h"

namespace grid2d {

struct WaveletRows {
  RefinePlan plan;              // Q from level n-1, at the columns inside level n's box
  std::vector<int> cols;        // every column the files read, ascending
  const LevelGrid* older = nullptr;  // what level n's stack holds outside level n's box
  Box box;                      // level n's box
  int r = 0;
};

// The rows of level n at cols (ascending; columns past the box's high end take what the stack
// held there).
WaveletRows waveletrows(const RunValues& run, std::vector<int> cols);

// Row y of level n at the columns: out[c][i] for cols[i], c = 0..r-1.
void waveletrow(const WaveletRows& w, int y, double* const* out);

}  // namespace grid2d
