/*
 * Carries one RunValues through the steps in a fixed order, each filling fields that later ones
 * read, and hands it to the sink at the end.
 */
#include "grid2d/run2d.h"

#include "memory/membudget.h"

namespace grid2d {

void run2d(RunValues& run, const Options2D& options, const Masks2D& masks, const LevelSink& sink, textio::RunContext& c) {
  const textio::RunScope scope(c);
  const bool jet = options.variant == Variant2D::gridjet;
  textio::startbudget();
  checkoptions(run, options);                          // 1
  readscalingmask(run, masks.scaling);                 // 2
  readwaveletmask(run, masks.wavelet);                 // 3
  setupsupports(run, sink.differences);                // 4
  planmemory(run, sink.storage);
  setuplevels(run);
  if (sink.checkroom) sink.checkroom(run);
  readstartvalues(run, masks.start ? &*masks.start : nullptr);  // 5
  // Has to wait for the start values: setuplevels leaves level 0 with an empty box, and level 1 is
  // checked against that box.
  checkcells(run);
  if (jet || !run.hasstart) setunitvalue(run);
  echomasks(run, jet);                                 // 6
  printmasksums(run);
  printstartsums(run);                                 // 7
  runcascade(run);                                     // 8
  announcewaveletstep();
  sink.consume(run);
}

void run2d(const Options2D& options, const Masks2D& masks, const LevelSink& sink, textio::RunContext& c) {
  // These values end with the call, so consume must copy whatever it wants to keep.
  RunValues run;
  run2d(run, options, masks, sink, c);
}

}  // namespace grid2d
