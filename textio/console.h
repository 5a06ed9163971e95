// The console a run prints its transcript on: the programs' standard output and error, or the
// capture the Python module points it at for the length of a call. Every line the libraries
// print goes through it; data files do not.
#pragma once

#include <cstdio>

namespace textio {

struct Console {
  std::FILE* out = stdout;  // the transcript
  std::FILE* err = stderr;  // warnings and the progress line
};

// The console now in use.
Console& console();

// Points the console at c while it lives, then back at what it was.
class ConsoleTarget {
 public:
  explicit ConsoleTarget(Console c) : before(console()) { console() = c; }
  ~ConsoleTarget() { console() = before; }
  ConsoleTarget(const ConsoleTarget&) = delete;
  ConsoleTarget& operator=(const ConsoleTarget&) = delete;

 private:
  Console before;
};

}  // namespace textio
