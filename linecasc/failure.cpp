// How a run ends on input it cannot use: the console text so far stays, one line follows on
// standard error, and the status is -1.
#include <cstdio>
#include <cstdlib>

#include "linecasc.h"

void badinput(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::exit(-1);
}
