// The blocks of doubles every program holds (grids, level grids, matrix sequences): each one
// booked against the run's memory budget when it is obtained and given back when it is freed,
// so that the budget always holds what the run holds.
#pragma once

#include <memory>

namespace textio {

// Frees a block and gives its bytes back to the budget.
struct FreeBlock {
  double bytes = 0;
  void operator()(double* p) const;
};

using Block = std::unique_ptr<double[], FreeBlock>;

// A zero-filled block of at least bytes (a multiple of 8; at least one double), booked first.
// When it would not fit beside what the run holds, or cannot be had: memoryfailure() is thrown
// ("Could not allocate memery!", status 1).
Block allocblock(double bytes);

}  // namespace textio
