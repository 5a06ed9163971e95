#include "memory/storage.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

#include "program/runerror.h"
#include "memory/membudget.h"

namespace textio {
namespace {

// Large blocks are mapped directly and asked for huge pages: a deep level touches hundreds of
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
  releasememory(*budget, bytes);
}

Block allocblock(double bytes) {
  if (bytes < double(sizeof(double))) bytes = double(sizeof(double));
  MemoryBudget& budget = runbudget();
  if (bytes > double(SIZE_MAX) / 2 || !reservememory(budget, bytes)) throw memoryfailure();
  void* mem = zeroblock(bytes);
  if (mem == nullptr) {
    releasememory(budget, bytes);
    throw memoryfailure();
  }
  return Block(static_cast<double*>(mem), FreeBlock{bytes, &budget});
}

Booking::Booking(double bytes) : budget(&runbudget()) {
  if (!reservememory(*budget, bytes)) throw memoryfailure();
  booked = bytes;
}

void Booking::add(double bytes) {
  if (!budget) budget = &runbudget();
  if (!reservememory(*budget, bytes)) throw memoryfailure();
  booked += bytes;
}

Booking& Booking::operator=(Booking&& o) noexcept {
  if (this != &o) {
    if (budget) releasememory(*budget, booked);
    booked = o.booked;
    budget = o.budget;
    o.booked = 0;
  }
  return *this;
}

Booking::~Booking() {
  if (budget) releasememory(*budget, booked);
}

}  // namespace textio
