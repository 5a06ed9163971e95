// Storage of matrix-valued sequences: the r x r matrices of doubles at the indices
// first..last, kept back to back in one zero-filled block (index i, row j, column k at
// (i - first) * r * r + j * r + k), so that a level is one array the loops walk in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "memory/storage.h"

using Block = textio::Block;

namespace linecasc {

struct MatrixSequence {
  Block block;
  int first = 0, last = -1;
  int r = 0;
  std::size_t stride = 0;  // r * r doubles per index

  // The matrix at index i: entry [j][k] is at(i)[j * r + k].
  double* at(int i) { return block.get() + std::size_t(std::int64_t(i) - first) * stride; }
  const double* at(int i) const { return block.get() + std::size_t(std::int64_t(i) - first) * stride; }
};

// rows x cols zero-filled doubles in one block, booked against the run's memory budget first.
// When they would not fit or cannot be had: textio::memoryfailure() ("Could not allocate
// memery!", status 1).
Block allocmatrix(std::int64_t rows, std::int64_t cols);

// The r x r matrices at first..last, all 0.0. An index range that no table can hold (empty, or
// more entries than 32-bit indices count) is a RunError (memory) " Could not allocate memery!"
// (with the leading blank), status 1; the matrices themselves come from allocmatrix.
MatrixSequence allocmatrixsequence(int first, int last, int r);

// Bytes of count matrices of order r, without overflow.
double sequencebytes(std::int64_t count, int r);

}  // namespace linecasc
