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
#include "phiatint/run.h"
#include "program/conventions.h"
#include "program/programend.h"
#include "program/runcontext.h"

int main(int argc, char** argv) {
  if (auto answered = textio::answerconvention("phiatint", phiatint::usagetext, argc, argv)) return *answered;
  textio::RunContext context;
  textio::RunScope scope(context);
  textio::startprogram();
  try {
    return textio::endprogram(phiatint::runphiatint(argc, argv, context));
  } catch (...) {
    return textio::endprogram(textio::runerrorof(std::current_exception()));
  }
}
