#include "unfinished.h"

#include <atomic>
#include <cstring>
#include <unistd.h>

namespace textio {
namespace {

// A run writes at most 2 + 2 * 12 files at once.
constexpr int slots = 64;
constexpr int longest = 4096;

enum : int { freeslot = 0, filling = 1, inuse = 2 };

std::atomic<int> state[slots];
char paths[slots][longest];

void append(char* text, unsigned long size, unsigned long& used, const char* s) {
  while (*s && used + 1 < size) text[used++] = *s++;
  if (size > 0) text[used] = '\0';
}

}  // namespace

int markunfinished(const char* path) {
  if (std::strlen(path) >= std::size_t(longest)) return -1;
  for (int i = 0; i < slots; ++i) {
    int expected = freeslot;
    if (state[i].compare_exchange_strong(expected, filling)) {
      std::strcpy(paths[i], path);
      state[i].store(inuse);
      return i;
    }
  }
  return -1;
}

void markfinished(int slot) {
  // An interrupt that holds the slot is removing the file already: the run ends with it.
  int expected = inuse;
  if (slot >= 0 && slot < slots) state[slot].compare_exchange_strong(expected, freeslot);
}

int removeunfinished(char* text, unsigned long size) {
  unsigned long used = 0;
  if (size > 0) text[0] = '\0';
  int removed = 0;
  for (int i = 0; i < slots; ++i) {
    int expected = inuse;
    if (!state[i].compare_exchange_strong(expected, filling)) continue;
    if (::unlink(paths[i]) == 0) {
      if (removed++ > 0) append(text, size, used, ", ");
      append(text, size, used, paths[i]);
    }
    state[i].store(freeslot);
  }
  return removed;
}

}  // namespace textio
