// Text formatted in memory, a block of lines at a time: threads format their blocks side by
// side, and the blocks are then written to the file in order.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "fixedfmt.h"

namespace textio {

struct TextBlock {
  char* text = nullptr;
  std::size_t used = 0, capacity = 0;

  TextBlock() = default;
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;
  TextBlock(TextBlock&& o) noexcept : text(o.text), used(o.used), capacity(o.capacity) { o.text = nullptr; }
  ~TextBlock() { std::free(text); }
};

// Room for at least extra more bytes.
inline void reserveblock(TextBlock& b, std::size_t extra) {
  if (b.used + extra <= b.capacity) return;
  std::size_t want = b.capacity * 2 > b.used + extra ? b.capacity * 2 : b.used + extra;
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
