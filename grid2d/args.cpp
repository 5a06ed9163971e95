// Step 1: the command line. Numeric arguments are leading decimal integers ("2x" is 2, text
// without digits is 0); values no run can use are refused here, before any file is read.
#include <cstdio>
#include <string>

#include "grid2d/grid2d.h"
#include "textio/numreader.h"
#include "program/runerror.h"

namespace grid2d {

namespace {

[[noreturn]] void badargument(const char* what, const char* text, const char* rule) {
  throw textio::RunError(-1, textio::Kind::argument, std::string("Bad ") + what + " \"" + text + "\": " + rule);
}

}  // namespace

void readarguments(RunValues& run, int argc, char** argv) {
  const int count = argc - 1;  // arguments after the program's name
  if (count < 4 || count > 6) {
    throw textio::RunError(-1, textio::Kind::usage, usagetext, textio::Stream::out);
  }
  run.n = textio::leadinginteger(argv[4]);
  if (run.n >= 9000) run.n = 9000;
  run.r = textio::leadinginteger(argv[3]);
  if (run.r < 1) run.r = 0;

  if (run.r < 1 || run.r > maxmultiplicity)
    badargument("multiplicity", argv[3], "it must be an integer from 1 to 79.");
  if (run.n < 1) badargument("iteration", argv[4], "it must be an integer of at least 1.");
  run.scalpath = argv[1];
  run.wavpath = argv[2];
  run.ratiogiven = count >= 5;
  if (run.ratiogiven) {
    run.ratio = textio::leadinginteger(argv[5]);
    if (run.ratio == 0) badargument("ratio", argv[5], "it must be a non-zero integer.");
  }
  if (count == 6) run.phiatintpath = argv[6];
}

}  // namespace grid2d
