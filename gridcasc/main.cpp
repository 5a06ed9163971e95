// gridcasc: the two-dimensional cascade of a refinable function vector with r x r matrix
// masks, then one wavelet step, written as plain-text grids under data/.
#include "conventions.h"
#include "endrun.h"
#include "gridcascrun.h"

int main(int argc, char** argv) {
  if (auto answered = textio::answerconvention("gridcasc", argc, argv)) return *answered;
  return guardedrun(rungridcasc, argc, argv);
}
