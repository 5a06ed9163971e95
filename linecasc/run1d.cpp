#include "linecasc/run1d.h"

#include "linecasc/exactvalues.h"
#include "memory/membudget.h"

namespace linecasc {

void run1d(LineRun& run, int argc, char** argv, const SampleSink& sink) {
  textio::startbudget();
  readarguments(run, argc, argv);  // r, n, d; the default dilation
  readscalingmask(run);            // a, its echo, the run-parameter line (and the warning for
                                   // d < 0) and the support line
  readwaveletmask(run);            // b, its echo and support line
  buildleveltable(run);            // N[1..n], G
  readintvalues(run);              // phi at the integers, with a PhiatInt file
  plancascade(run, sink.heldbytes ? sink.heldbytes(run) : 0.0);  // the memory plan, the windows'
                                                                  // storage, the cascade's lines
  sink.consume(run);               // levels and samples, window by window
}

}  // namespace linecasc
