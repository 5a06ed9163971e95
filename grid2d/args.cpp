// Step 1: the options. Numeric arguments are leading decimal integers ("2x" is 2, text without
// digits is 0); values no run can use are refused here, before any file is read.
#include <cstdio>
#include <string>

#include "grid2d/grid2d.h"
#include "grid2d/run2d.h"
#include "textio/numreader.h"
#include "program/runerror.h"

namespace grid2d {

namespace {

[[noreturn]] void badargument(const char* what, const char* text, const char* rule) {
  throw textio::RunError(-1, textio::Kind::argument, std::string("Bad ") + what + " \"" + text + "\": " + rule);
}

}  // namespace

Options2D parse2d(int argc, char** argv, Variant2D variant) {
  const int count = argc - 1;  // arguments after the program's name
  if (count < 4 || count > 6) {
    throw textio::RunError(-1, textio::Kind::usage, usagetext, textio::Stream::out);
  }
  Options2D o;
  o.variant = variant;
  o.scalpath = argv[1];
  o.wavpath = argv[2];
  o.r = textio::numberarg(argv[3]);
  o.n = textio::numberarg(argv[4]);
  o.ratiogiven = count >= 5;
  if (o.ratiogiven) o.ratio = textio::numberarg(argv[5]);
  if (count == 6) o.phiatintpath = argv[6];
  return o;
}

void checkoptions(RunValues& run, const Options2D& o) {
  run.n = o.n.value;
  if (run.n >= 9000) run.n = 9000;
  run.r = o.r.value;
  if (run.r < 1) run.r = 0;

  if (run.r < 1 || run.r > maxmultiplicity)
    badargument("multiplicity", o.r.word.c_str(), "it must be an integer from 1 to 79.");
  if (run.n < 1) badargument("iteration", o.n.word.c_str(), "it must be an integer of at least 1.");
  run.scalpath = o.scalpath.c_str();
  run.wavpath = o.wavpath.c_str();
  run.ratiogiven = o.ratiogiven;
  if (run.ratiogiven) {
    run.ratio = o.ratio.value;
    if (run.ratio == 0) badargument("ratio", o.ratio.word.c_str(), "it must be a non-zero integer.");
  }
  if (o.phiatintpath) run.phiatintpath = o.phiatintpath->c_str();
}

}  // namespace grid2d
