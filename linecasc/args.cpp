// The command line: multi scalmask wavmask datafile iteration [dialtion [PhiatInt]], and the
// checks of the options. Numbers are leading decimal integers ("2abc" is 2, "abc" is 0); values no run can use are refused here, before
// any file is read.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "program/runerror.h"
#include "linecasc/linecasc.h"
#include "textio/numreader.h"
#include "textio/console.h"

namespace linecasc {

namespace {

[[noreturn]] void badargument(const char* what, const char* text, const std::string& rule) {
  throw textio::RunError(-1, textio::Kind::argument, std::string("Bad ") + what + " \"" + text + "\": " + rule);
}

}  // namespace

LineOptions parseline(int argc, char** argv) {
  int count = argc - 1;
  if (count < 5 || count > 7) {
    throw textio::RunError(-1, textio::Kind::usage, usagetext);
  }
  LineOptions o;
  o.r = textio::numberarg(argv[1]);
  o.scalpath = argv[2];
  o.wavpath = argv[3];
  o.datapath = argv[4];
  o.n = textio::numberarg(argv[5]);
  o.dilationgiven = count >= 6;
  if (o.dilationgiven) o.d = textio::numberarg(argv[6]);
  if (count == 7) o.phipath = argv[7];
  return o;
}

void checkoptions(LineRun& run, const LineOptions& o, bool hasstart) {
  if (o.dilationgiven) {
    run.d = o.d.value;
  } else {
    run.d = 2;
    std::fputs("The default dilation factor is 2!\n", textio::console().out);
  }
  std::int64_t D = run.d < 0 ? -std::int64_t(run.d) : run.d;
  run.r = o.r.value;
  run.n = o.n.value;
  run.scalpath = o.scalpath.c_str();
  run.wavpath = o.wavpath.c_str();
  run.datapath = o.datapath.c_str();
  if (o.phipath) run.phipath = o.phipath->c_str();
  const char* dword = o.d.word.c_str();

  if (run.r < 1) badargument("multiplicity", o.r.word.c_str(), "it must be an integer of at least 1.");
  if (run.n < 2 || run.n > maxiteration)
    badargument("iteration", o.n.word.c_str(), "it must be an integer from 2 to 999.");
  if (D < 2) badargument("dilation", dword, "its magnitude must be at least 2.");
  if ((run.phipath || hasstart) && run.d < 0)
    badargument("dilation", dword, "the values of psi from a PhiatInt file need the cascade of the refinement "
                                   "equation, which linecasc runs only for a positive dilation.");

  // The samples lie on the grid 1/|d|^n, and |d|^n is a 32-bit integer of the run.
  std::int64_t power = 1;
  int deepest = 0;
  while (power * D <= INT_MAX) power *= D, ++deepest;
  if (deepest < 2)
    badargument("dilation", dword, "its square leaves the 32-bit range of the grid factor |d|^n; "
                                   "its magnitude can be at most 46340.");
  if (run.n > deepest)
    badargument("iteration", o.n.word.c_str(),
                "the grid factor " + std::to_string(D) + "^" + std::to_string(run.n) +
                    " leaves the 32-bit range; with the dilation " + std::to_string(run.d) +
                    " the iteration can be at most " + std::to_string(deepest) + ".");
  run.D = int(D);
}

void warnnegativedilation(const LineRun& run) {
  if (run.d >= 0) return;
  std::fflush(textio::console().out);  // a console shared by both streams keeps the order of the lines
  std::fprintf(textio::console().err,
               "Warning: the dilation %d is negative: the samples follow the non-negative index scheme (each level "
               "gathers only the terms with i + %d m <= La) and are not the cascade of the refinement equation with "
               "that dilation.\n",
               run.d, run.D);
}

}  // namespace linecasc
