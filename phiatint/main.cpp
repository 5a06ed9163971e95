// phiatint scalingmask multiplicity [output]
//
// The values of the refinable function vector at the integer points of the scaling mask's
// support box, computed from the mask alone, written as a PhiatInt file (to output, or to
// standard output without it) for gridcasc to start its cascade from; and a report on the mask.
//
// The report goes to standard output, except when standard output carries the PhiatInt file:
// then it goes to standard error, so that the file stays clean. Errors always go to standard
// error, naming the file. Exit statuses:
//    0  the file is written (warnings, if any, are in the report);
//   -1  usage, a bad multiplicity, a mask too large, a mask file that cannot be opened or read
//       (malformed files get gridcasc's messages), a mask holding an infinity or a nan, or an
//       output file that cannot be written;
//    1  memory ran out ("Could not allocate memery!" on standard error);
//    2  phiatint cannot vouch for any values: T has no eigenvector for the eigenvalue 1, none
//       of its eigenvectors can be scaled to a partition of unity, the mask's sum has no real
//       eigenvalue, the operator's scale is too large to resolve the eigenvalue 1, or the
//       values found fail their check. The report is printed first; no file is written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "grid2d.h"
#include "intoperator.h"
#include "intvalues.h"
#include "maskfile.h"
#include "masksum.h"
#include "phiatintfile.h"
#include "report.h"
#include "sumrules.h"

namespace {

// gridcasc names component c of its data files by the character '0' + c, up to r = 79.
constexpr int maxmultiplicity = 79;

[[noreturn]] void usage() {
  std::fputs("Usage: phiatint scalingmask multiplicity [output]\n"
             "  Computes the values of the refinable function vector at the integer points from the\n"
             "  scaling mask and writes them as a PhiatInt file to output (standard output when it\n"
             "  is absent), with a report on the mask.\n",
             stderr);
  std::exit(-1);
}

[[noreturn]] void fail(int status, const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "phiatint: %s.\n", text.c_str());
  std::exit(status);
}

// The whole argument must be a decimal integer from 1 to maxmultiplicity (gridcasc takes the
// leading digits; a new program can afford to refuse "2x"). The message is gridcasc's.
int multiplicity(const char* text) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 1 || v > maxmultiplicity) {
    std::fprintf(stderr, "Bad multiplicity \"%s\": it must be an integer from 1 to %d.\n", text, maxmultiplicity);
    std::exit(-1);
  }
  return int(v);
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

int run(int argc, char** argv) {
  if (argc < 3 || argc > 4) usage();
  const int r = multiplicity(argv[2]);
  const char* output = argc == 4 ? argv[3] : nullptr;
  std::FILE* report = output ? stdout : stderr;

  IntPoints pts;
  pts.r = r;
  GridStack P = readscalingmask(argv[1], r, pts.box);
  if (pts.unknowns() > maxunknowns)
    fail(-1, "the support box " + std::to_string(pts.nx()) + " x " + std::to_string(pts.ny()) +
                 " with multiplicity " + std::to_string(r) + " gives " + std::to_string(pts.unknowns()) +
                 " unknowns at the integer points, more than the " + std::to_string(maxunknowns) +
                 " phiatint takes on");

  Eigen::MatrixXd T = intoperator(P, pts);
  const double scale = operatorscale(T);
  if (scale > maxoperatorscale)
    fail(2, "the operator at the integer points has the scale " + number(scale) +
                " (its largest row sum of magnitudes), beyond the " + number(maxoperatorscale) +
                " up to which its eigenvalues can be told apart from 1, so no values can be vouched for");
  MaskSum sum = checkmasksum(P, pts.box, r);
  Spectrum eigs = intspectrum(T, scale);
  const int sumrules = sum.hasy ? sumruleorder(P, pts.box, r, sum.y) : 0;
  IntValues values;
  if (sum.hasy) values = intvalues(T, pts, sum.y);
  else values.failure = "the sum of the scaling mask has no real eigenvalue, so no vector y fixes the scale";
  vouch(values, eigs.atone, scale);

  printreport(report, pts, sum, eigs, sumrules, values);
  std::fflush(report);
  if (!values.found) fail(2, values.failure);

  std::string text = phiatinttext(pts, values.v);
  std::string why;
  if (!writephiatint(output, text, why)) fail(-1, why);
  if (output) std::fprintf(report, "\nThe values at the integer points are in %s.\n", output);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    allocationfailure();
  }
}
