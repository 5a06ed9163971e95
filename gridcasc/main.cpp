// gridcasc: the two-dimensional cascade of a refinable function vector with r x r matrix
// masks, then one wavelet step, written as plain-text grids under data/.
#include "program/conventions.h"
#include "grid2d/grid2d.h"
#include "gridcasc/gridcascrun.h"
#include "program/programend.h"
#include "program/runcontext.h"

int main(int argc, char** argv) {
  if (auto answered = textio::answerconvention("gridcasc", grid2d::usagetext, argc, argv)) return *answered;
  textio::RunContext context;
  textio::RunScope scope(context);
  textio::startprogram();
  try {
    return textio::endprogram(gridcasc::rungridcasc(argc, argv, context));
  } catch (...) {
    return textio::endprogram(textio::runerrorof(std::current_exception()));
  }
}
