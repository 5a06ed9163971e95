// Step 1: the command line. Numeric arguments are leading decimal integers ("2x" is 2, text
// without digits is 0); values no run can use are refused here, before any file is read.
#include <cstdio>
#include <string>

#include "grid2d.h"
#include "numreader.h"
#include "endrun.h"

namespace {

[[noreturn]] void badargument(const char* what, const char* text, const char* rule) {
  failrun(-1, std::string("Bad ") + what + " \"" + text + "\": " + rule + "\n");
}

}  // namespace

void readarguments(RunValues& run, int argc, char** argv) {
  run.argc = argc - 1;
  run.argv = argv;
  if (run.argc < 4 || run.argc > 6) {
    std::fputs("Usage: gridcasc scalingmask waveletmask multiplicity iteration ratio PhiatInt\n", stdout);
    endrun(-1);
  }
  run.n = textio::leadinginteger(argv[4]);
  if (run.n >= 9000) run.n = 9000;
  run.r = textio::leadinginteger(argv[3]);
  if (run.r < 1) run.r = 0;

  if (run.r < 1 || run.r > maxmultiplicity)
    badargument("multiplicity", argv[3], "it must be an integer from 1 to 79.");
  if (run.n < 1) badargument("iteration", argv[4], "it must be an integer of at least 1.");
  if (run.argc >= 5) {
    run.ratio = textio::leadinginteger(argv[5]);
    if (run.ratio == 0) badargument("ratio", argv[5], "it must be a non-zero integer.");
  }
}
