#include "grid2d/run2d.h"

#include "memory/membudget.h"

namespace grid2d {

void run2d(RunValues& run, int argc, char** argv, Variant2D variant, const LevelSink& sink) {
  const bool jet = variant == Variant2D::gridjet;
  textio::startbudget();
  readarguments(run, argc, argv);       // 1
  readscalingmask(run);                 // 2
  readwaveletmask(run);                 // 3
  setupsupports(run, sink.differences); // 4
  planmemory(run, sink.storage);
  setuplevels(run);
  if (sink.checkroom) sink.checkroom(run);
  readstartvalues(run);                 // 5
  checkcells(run);
  if (jet || !run.phiatintpath) setunitvalue(run);
  echomasks(run, jet);                  // 6
  printmasksums(run);
  printstartsums(run);                  // 7
  runcascade(run);                      // 8
  announcewaveletstep();
  sink.consume(run);
}

}  // namespace grid2d
