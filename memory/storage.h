// The blocks of doubles every program holds (grids, level grids, matrix sequences): each one
// booked against the run's memory budget when it is obtained and given back when it is freed,
// so that the budget always holds what the run holds.
#pragma once

#include <memory>

namespace textio {

struct MemoryBudget;

// Frees a block and gives its bytes back to the budget it was booked against (its run's).
struct FreeBlock {
  double bytes = 0;
  MemoryBudget* budget = nullptr;
  void operator()(double* p) const;
};

using Block = std::unique_ptr<double[], FreeBlock>;

// A zero-filled block of at least bytes (a multiple of 8; at least one double), booked first.
// When it would not fit beside what the run holds, or cannot be had: memoryfailure() is thrown
// ("Could not allocate memery!", status 1).
Block allocblock(double bytes);

// Bytes of working buffers that are not blocks (the streams' text and values), booked while the
// booking lives; memoryfailure() when they would not fit beside what the run holds.
class Booking {
 public:
  Booking() = default;
  explicit Booking(double bytes);
  // bytes more, for a buffer that grows; memoryfailure() when they would not fit.
  void add(double bytes);
  Booking(Booking&& o) noexcept : booked(o.booked), budget(o.budget) { o.booked = 0; }
  Booking& operator=(Booking&& o) noexcept;
  ~Booking();

 private:
  double booked = 0;
  MemoryBudget* budget = nullptr;  // the run's, from the first booking on
};

}  // namespace textio
