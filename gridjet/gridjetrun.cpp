// The run sequence of gridjet: gridcasc's steps with the unit start value on both branches,
// line breaks in place of the mask echo, and framed output.
#include "gridjetrun.h"

#include "framedoutput.h"
#include "datafiles.h"
#include "grid2d.h"

int rungridjet(int argc, char** argv) {
  RunValues run;
  readarguments(run, argc, argv);   // 1
  readscalingmask(run);             // 2
  readwaveletmask(run);             // 3
  setuplevels(run, false);          // 4, no difference files
  checkdiskroom(plannedframedfiles(run));
  readstartvalues(run);             // 5
  checkcells(run);
  setunitvalue(run);                // 5a, on both branches
  echomasks(run, true);             // 6, line breaks only
  printmasksums(run);
  printstartsums(run);              // 7
  runcascade(run);                  // 8
  waveletstep(run);
  writeframedoutput(run);
  return 0;
}
