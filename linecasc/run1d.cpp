#include "linecasc/run1d.h"

#include "linecasc/exactvalues.h"
#include "memory/membudget.h"

namespace linecasc {

void run1d(LineRun& run, const LineOptions& options, const LineMasks& masks, const SampleSink& sink, textio::RunContext& c) {
  const textio::RunScope scope(c);
  textio::startbudget();
  checkoptions(run, options, masks.start.has_value());  // r, n, d; the default dilation
  readscalingmask(run, masks.scaling);           // a, its echo, the run-parameter line (and the
                                                   // warning for d < 0) and the support line
  readwaveletmask(run, masks.wavelet);           // b, its echo and support line
  buildleveltable(run);                            // N[1..n], G
  readintvalues(run, masks.start);                 // phi at the integers, given or from the file
  plancascade(run, sink.heldbytes ? sink.heldbytes(run) : 0.0);  // the memory plan, the windows'
                                                                  // storage, the cascade's lines
  sink.consume(run);                               // levels and samples, window by window
}

void run1d(const LineOptions& options, const LineMasks& masks, const SampleSink& sink, textio::RunContext& c) {
  LineRun run;
  run1d(run, options, masks, sink, c);
}

}  // namespace linecasc
