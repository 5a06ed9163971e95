// Grid storage: one zero-filled block per grid, booked against the run's memory budget first.
#include <cstdlib>
#include <sys/mman.h>

#include "grid2d.h"
#include "endrun.h"
#include "membudget.h"

namespace {

// Large grids are mapped directly and asked for huge pages: a deep level touches hundreds of
// megabytes, and 2 MiB pages cut the page faults of that first touch some 500-fold. The
// mapping is zero-filled and, like calloc's, costs nothing until it is written.
constexpr double mappedbytes = 4.0 * 1024 * 1024;

std::size_t mappedsize(double bytes) {
  const std::size_t page = 2 * 1024 * 1024;
  return (std::size_t(bytes) + page - 1) / page * page;
}

void* zeroblock(double bytes) {
  if (bytes < mappedbytes) return std::calloc(std::size_t(bytes) / sizeof(double), sizeof(double));
  void* p = ::mmap(nullptr, mappedsize(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  ::madvise(p, mappedsize(bytes), MADV_HUGEPAGE);
  return p;
}

}  // namespace

void FreeBlock::operator()(double* p) const {
  if (bytes < mappedbytes)
    std::free(p);
  else
    ::munmap(p, mappedsize(bytes));
  textio::releasememory(bytes);
}

void allocationfailure() {
  failrun(1, "Could not allocate memery!\n");
}

double gridstackbytes(int count, std::int64_t rows, std::int64_t cols) {
  return double(count) * double(rows) * double(cols) * double(sizeof(double));
}

std::unique_ptr<double[], FreeBlock> allocblock(double bytes) {
  if (!textio::reservememory(bytes)) allocationfailure();
  void* mem = zeroblock(bytes);
  if (mem == nullptr) {
    textio::releasememory(bytes);
    allocationfailure();
  }
  return std::unique_ptr<double[], FreeBlock>(static_cast<double*>(mem), FreeBlock{bytes});
}

OffsetGrid allocoffsetgrid(int rowLow, int rowHigh, int colLow, int colHigh) {
  OffsetGrid g;
  std::int64_t rows = std::int64_t(rowHigh) - rowLow + 1;
  std::int64_t cols = std::int64_t(colHigh) - colLow + 1;
  if (rows < 1 || cols < 1) allocationfailure();
  g.block = allocblock(gridstackbytes(1, rows, cols));
  g.rowLow = rowLow;
  g.rowHigh = rowHigh;
  g.colLow = colLow;
  g.colHigh = colHigh;
  g.stride = rows;
  return g;
}

GridStack allocgridstack(int count, int rowLow, int rowHigh, int colLow, int colHigh) {
  GridStack stack;
  stack.reserve(std::size_t(count));
  for (int c = 0; c < count; ++c) stack.push_back(allocoffsetgrid(rowLow, rowHigh, colLow, colHigh));
  return stack;
}
