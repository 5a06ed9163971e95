// The run sequence of gridcasc.
#include "gridcascrun.h"

#include "datafiles.h"
#include "grid2d.h"
#include "output.h"

int rungridcasc(int argc, char** argv) {
  RunValues run;
  readarguments(run, argc, argv);   // 1
  readscalingmask(run);             // 2
  readwaveletmask(run);             // 3
  setuplevels(run, true);           // 4
  checkdiskroom(plannedfiles(run));
  readstartvalues(run);             // 5
  checkcells(run);
  if (!run.phiatintpath) setunitvalue(run);
  echomasks(run, false);            // 6
  printmasksums(run);
  printstartsums(run);              // 7
  runcascade(run);                  // 8
  waveletstep(run);
  writeoutput(run);
  return 0;
}
