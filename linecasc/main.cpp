// linecasc: the one-dimensional cascade of a refinable function vector with r x r matrix masks
// and an integer dilation, and the samples of its wavelet function vector, written to one
// plain-text data file of abscissae and component values.
#include "program/conventions.h"
#include "linecasc/linecasc.h"
#include "linecasc/linecascrun.h"
#include "program/programend.h"
#include "program/runcontext.h"

int main(int argc, char** argv) {
  if (auto answered = textio::answerconvention("linecasc", linecasc::usagetext, argc, argv)) return *answered;
  textio::RunContext context;
  textio::RunScope scope(context);
  textio::startprogram();
  try {
    return textio::endprogram(linecasc::runlinecasc(argc, argv, context));
  } catch (...) {
    return textio::endprogram(textio::runerrorof(std::current_exception()));
  }
}
