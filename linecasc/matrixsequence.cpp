// The zero-filled blocks behind every matrix sequence, and their two failure messages: one for
// an index table that cannot be formed, one for matrices that cannot be had.
#include "linecasc/matrixsequence.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "program/runerror.h"
#include "memory/membudget.h"

namespace linecasc {

namespace {

[[noreturn]] void allocationfailure(const char* message) {
  throw textio::RunError(1, textio::Kind::memory, message);
}

}  // namespace

double sequencebytes(std::int64_t count, int r) {
  return double(count) * double(r) * double(r) * double(sizeof(double));
}

Block allocmatrix(std::int64_t rows, std::int64_t cols) {
  const char* message = "Could not allocate memery!";
  if (rows < 1 || cols < 1) allocationfailure(message);
  return textio::allocblock(double(rows) * double(cols) * double(sizeof(double)));
}

MatrixSequence allocmatrixsequence(int first, int last, int r) {
  std::int64_t count = std::int64_t(last) - first + 1;
  if (count < 1 || count > INT_MAX || r < 1) allocationfailure(" Could not allocate memery!");
  MatrixSequence s;
  s.first = first;
  s.last = last;
  s.r = r;
  s.stride = std::size_t(r) * std::size_t(r);
  // The matrices of all indices as one block of count * r rows of r doubles.
  s.block = allocmatrix(count * r, r);
  return s;
}

}  // namespace linecasc
