// gridjet: the two-dimensional run of gridcasc with the unit start value always at the origin,
// line breaks in place of the mask echo, and framed output files.
#include "conventions.h"
#include "endrun.h"
#include "gridjetrun.h"

int main(int argc, char** argv) {
  if (auto answered = textio::answerconvention("gridjet", argc, argv)) return *answered;
  return guardedrun(rungridjet, argc, argv);
}
