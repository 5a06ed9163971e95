// Text formatted in memory, a block of lines at a time: threads format their blocks side by
// side, and the blocks are then written to the file in order. A block's bytes are booked against
// the run's memory budget, its growth too (a value wider than its 24 characters).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "textio/fixedfmt.h"
#include "memory/storage.h"

namespace textio {

struct TextBlock {
  char* text = nullptr;
  std::size_t used = 0, capacity = 0;
  Booking booked;  // capacity's bytes

  TextBlock() = default;
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;
  TextBlock(TextBlock&& o) noexcept
      : text(o.text), used(o.used), capacity(o.capacity), booked(std::move(o.booked)) {
    o.text = nullptr;
  }
  ~TextBlock() { std::free(text); }
};

// Room for at least extra more bytes, booked first (memoryfailure() where it does not fit). A
// block grows by a quarter at a time: it is sized for its lines at 24 characters a number, and
// only values wider than that make it grow, by a few characters each.
inline void reserveblock(TextBlock& b, std::size_t extra) {
  if (b.used + extra <= b.capacity) return;
  const std::size_t step = b.capacity + b.capacity / 4;
  std::size_t want = step > b.used + extra ? step : b.used + extra;
  b.booked.add(double(want - b.capacity));
  char* grown = static_cast<char*>(std::realloc(b.text, want));
  if (grown == nullptr) throw std::bad_alloc();
  b.text = grown;
  b.capacity = want;
}

inline void putbytes(TextBlock& b, const char* s, std::size_t len) {
  reserveblock(b, len);
  std::memcpy(b.text + b.used, s, len);
  b.used += len;
}

// One number as "%24.16f" followed by the separator text.
inline void putnumber(TextBlock& b, double v, const char* sep, std::size_t seplen) {
  reserveblock(b, fixedmaxchars + seplen);
  char* out = putfixed24(b.text + b.used, v);
  std::memcpy(out, sep, seplen);
  b.used = std::size_t(out - b.text) + seplen;
}

}  // namespace textio
