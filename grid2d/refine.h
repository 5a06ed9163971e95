// One application of a mask with dilation 2 in each direction, from level l-1 to level l, row
// by row over any set of columns.
#pragma once

#include <cstdint>
#include <vector>

#include "grid2d/grid2d.h"
#include "grid2d/levelgrid.h"

namespace grid2d {

// Level l-1 as level l reads it: its kept cells, its box (the term ranges are cut to it), and
// what its stack holds outside those cells.
struct LevelSource {
  const LevelGrid* grid = nullptr;
  Box box;
  const LevelGrid* older = nullptr;
};

// The terms of one destination index in one direction: the mask indices first..last (empty
// when first > last), whether the first and the last of them read outside the source's cells
// (the terms the truncating division adds), and the source position of the index itself.
struct Terms {
  int first = 0, last = -1;
  bool lowout = false, highout = false;
  std::int64_t srcpos = 0;
};

// Neighbouring destination columns whose terms are equal and whose source cells are neighbours.
struct ColumnRun {
  int first = 0, len = 0;  // positions in the column list
  Terms t;
};

struct RefinePlan {
  const GridStack* mask = nullptr;  // grid c*r + d holds entry (c, d) of each coefficient matrix
  Support m;
  int p = 1, r = 0;
  LevelSource src;
  std::vector<int> cols;  // destination columns x, ascending
  std::vector<ColumnRun> runs;
  std::int64_t xstride = 0, ystride = 0;  // source position step per unit of k1, of k2
};

RefinePlan refineplan(const GridStack& mask, const Support& m, int p, int r, const LevelSource& src,
                      std::vector<int> cols);

// Row y of level l at the plan's columns: out[c][i] for column cols[i], c = 0..r-1.
void refinerow(const RefinePlan& plan, int y, double* const* out);

}  // namespace grid2d
