// phiatint [--matrix a b c d] scalingmask multiplicity [output]
// phiatint --1d scalmask multi [dilation [output]]
//
// The values of the refinable function vector at the integer points of the scaling mask's
// support box, computed from the mask alone, written as a PhiatInt file (to output, or to
// standard output without it) for gridcasc to start its cascade from; and a report on the mask,
// with the Sobolev exponent of the refinable function vector. With --1d it reads a 1-D mask as
// linecasc reads it, reports on it (the sum, the sum rules, the exponent, the values at the
// integers of phi's support) and writes those values as a 1-D PhiatInt file for linecasc.
//
// The report goes to standard output, except when standard output carries the PhiatInt file:
// then it goes to standard error, so that the file stays clean. Errors always go to standard
// error, naming the file. Exit statuses:
//    0  the file is written (warnings, if any, are in the report);
//   -1  usage, a bad multiplicity or dilation, a mask too large (at the integer points or for
//       the transition operator), a mask file that cannot be opened or read
//       (malformed files get gridcasc's messages), a mask holding an infinity or a nan, or an
//       output file that cannot be written;
//    1  memory ran out ("Could not allocate memery!" on standard error);
//    2  phiatint cannot vouch for any values: T has no eigenvector for the eigenvalue 1, none
//       of its eigenvectors can be scaled to a partition of unity, the mask's sum has no real
//       eigenvalue, the operator's scale is too large to resolve the eigenvalue 1, or the
//       values found fail their check; or the transition operator's scale is too large for the
//       exponent. The report is printed first; no file is written.
#include <cstdio>
#include <cstring>
#include <string>

#include <cmath>

#include "phiatint/analysis.h"
#include "program/conventions.h"
#include "phiatint/mask/dilationmatrix.h"
#include "phiatint/values/intoperator.h"
#include "phiatint/values/intvalues.h"
#include "phiatint/mask/latticemask.h"
#include "phiatint/report/lineintreport.h"
#include "phiatint/report/linephiatintfile.h"
#include "phiatint/mask/maskfile.h"
#include "phiatint/mask/masksum.h"
#include "phiatint/values/matrixintoperator.h"
#include "phiatint/report/phiatintfile.h"
#include "program/programend.h"
#include "phiatint/refusals.h"

using namespace phiatint;

namespace {

constexpr const char* usagetext =
    "Usage: phiatint [--matrix a b c d] scalingmask multiplicity [output]\n"
    "       phiatint --1d scalmask multi [dilation [output]]\n"
    "  Computes the values of the refinable function vector at the integer points from the\n"
    "  2-D scaling mask and writes them as a PhiatInt file to output (standard output when\n"
    "  it is absent), with a report on the mask and the Sobolev exponent. With --1d: the\n"
    "  same for a 1-D mask with the dilation (default 2), the file for linecasc. With\n"
    "  --matrix: the 2-D dilation matrix [[a, b], [c, d]] (expanding) in place of 2I.";

[[noreturn]] void usage() { throw textio::RunError(-1, textio::Kind::usage, usagetext); }

// A PhiatInt text to output (standard output when null), and its line in the report.
int writevalues(const char* output, const std::string& text, std::FILE* report) {
  std::string why;
  if (!writephiatint(output, text, why)) {
    // The message names standard output already when it carried the file.
    if (!output) std::clearerr(stdout);
    fail(-1, textio::Kind::writefailed, why);
  }
  if (output) std::fprintf(report, "\nThe values at the integer points are in %s.\n", output);
  return 0;
}

// phiatint --1d scalmask multi [dilation [output]]
int runline(int argc, char** argv) {
  if (argc < 4 || argc > 6) usage();
  const int r = multiplicityof(argv[3]);
  const int d = argc >= 5 ? dilationof(argv[4]) : 2;
  // Without an output the run is the report alone, on standard output, as it always was.
  const char* output = argc == 6 ? argv[5] : nullptr;
  std::FILE* report = stdout;
  const Analysis1D a = analysemask1d(argv[2], r, d);
  printlinereport(report, a.P, a.sum, a.sumrules, a.sobolev);
  printholder(report, a.holder);
  printlineintreport(report, a.sum, a.ints);
  std::fflush(report);
  if (!output) return 0;
  if (!a.ints.values.found) fail(2, a.ints.values.failure);
  return writevalues(output, linephiatinttext(a.ints.pts, a.ints.values.v), report);
}

// phiatint --matrix a b c d scalingmask multiplicity [output]
int runmatrix(int argc, char** argv) {
  if (argc < 8 || argc > 9) usage();
  const DilationMatrix M = dilationmatrixof(argv + 2);
  const int r = multiplicityof(argv[7]);
  const char* output = argc == 9 ? argv[8] : nullptr;
  std::FILE* report = output ? stdout : stderr;

  const Analysis2D a = analysemask2d(argv[6], r, &M);
  printreport(report, a.pts, a.sum, a.eigs, a.sumrules, a.values, a.sobolev, &a.L, &a.holder);
  std::fflush(report);
  if (!a.values.found) fail(2, a.values.failure);
  return writevalues(output, phiatinttext(a.pts, a.values.v), report);
}

int run(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--1d") == 0) return runline(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--matrix") == 0) return runmatrix(argc, argv);
  if (argc < 3 || argc > 4) usage();
  const int r = multiplicityof(argv[2]);
  const char* output = argc == 4 ? argv[3] : nullptr;
  std::FILE* report = output ? stdout : stderr;

  const Analysis2D a = analysemask2d(argv[1], r);
  printreport(report, a.pts, a.sum, a.eigs, a.sumrules, a.values, a.sobolev, nullptr, &a.holder);
  std::fflush(report);
  if (!a.values.found) fail(2, a.values.failure);

  return writevalues(output, phiatinttext(a.pts, a.values.v), report);
}

}  // namespace

int main(int argc, char** argv) {
  if (auto answered = textio::answerconvention("phiatint", usagetext, argc, argv)) return *answered;
  textio::startprogram();
  try {
    return textio::endprogram(run(argc, argv));
  } catch (...) {
    return textio::endprogram(textio::runerrorof(std::current_exception()));
  }
}
