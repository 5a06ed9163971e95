// Grid storage: one zero-filled block per grid, booked against the run's memory budget first.
#include "grid2d/grid2d.h"
#include "program/runerror.h"

namespace grid2d {

void allocationfailure() { throw textio::memoryfailure(); }

double gridstackbytes(int count, std::int64_t rows, std::int64_t cols) {
  return double(count) * double(rows) * double(cols) * double(sizeof(double));
}

OffsetGrid allocoffsetgrid(int rowLow, int rowHigh, int colLow, int colHigh) {
  OffsetGrid g;
  // Widened to 64 bits before subtracting, so bounds far apart cannot overflow int; -2..3 gives 6.
  std::int64_t rows = std::int64_t(rowHigh) - rowLow + 1;
  std::int64_t cols = std::int64_t(colHigh) - colLow + 1;
  // An inverted range such as 0..-1 counts 0 rows and ends as a memory failure.
  if (rows < 1 || cols < 1) allocationfailure();
  g.block = textio::allocblock(gridstackbytes(1, rows, cols));
  g.rowLow = rowLow;
  g.rowHigh = rowHigh;
  g.colLow = colLow;
  g.colHigh = colHigh;
  // With rowLow -2 and stride 6, cell (0, colLow + 1) lies at 1 * 6 + 2 = 8.
  g.stride = rows;
  return g;
}

GridStack allocgridstack(int count, int rowLow, int rowHigh, int colLow, int colHigh) {
  GridStack stack;
  stack.reserve(std::size_t(count));
  // Each grid gets its own block, so a later one can still fail.
  for (int c = 0; c < count; ++c) stack.push_back(allocoffsetgrid(rowLow, rowHigh, colLow, colHigh));
  return stack;
}

}  // namespace grid2d
