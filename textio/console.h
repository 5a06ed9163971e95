// The console a run prints its transcript on: the programs' standard output and error, or the
// capture the Python module gives each call's context. Every line the libraries
// print goes through it; data files do not.
#pragma once

#include <cstdio>

namespace textio {

struct Console {
  std::FILE* out = stdout;  // the transcript
  std::FILE* err = stderr;  // warnings and the progress line
};

// The console of the run the calling thread works for (program/runcontext.h).
Console& console();

}  // namespace textio
