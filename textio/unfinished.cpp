#include "textio/unfinished.h"

#include <atomic>
#include <cstring>
#include <new>
#include <unistd.h>

namespace textio {
namespace {

// A run has at most 2 + 2 * 79 data files open at once (x, y, and a value and a difference
// file per component up to r = 79); the table is the process's, shared by the runs of its
// contexts (program/runcontext.h), so it has room for several such runs at once.
constexpr int slots = 1024;

enum : int { freeslot = 0, filling = 1, inuse = 2 };

// A slot's path is read only while the slot is in use, and replaced only while it is free:
// the handler that removes the files never meets one half written.
std::atomic<int> state[slots];
char* paths[slots];

void append(char* text, unsigned long size, unsigned long& used, const char* s) {
  while (*s && used + 1 < size) text[used++] = *s++;
  if (size > 0) text[used] = '\0';
}

}  // namespace

int markunfinished(const char* path) {
  const std::size_t length = std::strlen(path);
  for (int i = 0; i < slots; ++i) {
    int expected = freeslot;
    if (!state[i].compare_exchange_strong(expected, filling)) continue;
    delete[] paths[i];
    paths[i] = new (std::nothrow) char[length + 1];
    if (paths[i] == nullptr) {
      state[i].store(freeslot);
      return -1;
    }
    std::memcpy(paths[i], path, length + 1);
    state[i].store(inuse);
    return i;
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
