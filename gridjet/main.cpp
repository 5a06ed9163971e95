// gridjet: the two-dimensional run of gridcasc with the unit start value always at the origin,
// line breaks in place of the mask echo, and framed output files.
#include "program/conventions.h"
#include "grid2d/grid2d.h"
#include "gridjet/gridjetrun.h"
#include "program/programend.h"
#include "program/runcontext.h"

int main(int argc, char** argv) {
  if (auto answered = textio::answerconvention("gridjet", grid2d::usagetext, argc, argv)) return *answered;
  textio::RunContext context;
  textio::RunScope scope(context);
  textio::startprogram();
  try {
    return textio::endprogram(gridjet::rungridjet(argc, argv, context));
  } catch (...) {
    return textio::endprogram(textio::runerrorof(std::current_exception()));
  }
}
