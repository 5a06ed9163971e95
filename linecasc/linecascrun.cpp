// The run sequence of linecasc.
#include "linecascrun.h"

#include "linecasc.h"

int runlinecasc(int argc, char** argv) {
  LineRun run;
  readarguments(run, argc, argv);  // r, n, d; the default dilation
  readscalingmask(run);            // a, its echo, the run-parameter line (and the warning for
                                   // d < 0) and the support line
  readwaveletmask(run);            // b, its echo and support line
  buildleveltable(run);            // N[1..n], G
  readintvalues(run);              // phi at the integers, with a PhiatInt file
  runcascade(run);                 // the windows' storage and the cascade's lines
  writedatafile(run);              // levels and samples streamed into the data file
  return 0;
}
