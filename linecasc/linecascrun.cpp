// The run sequence of linecasc.
#include "linecascrun.h"

#include "linecasc.h"

int runlinecasc(int argc, char** argv) {
  LineRun run;
  readarguments(run, argc, argv);  // r, n, d; the default dilation
  readscalingmask(run);            // a, its echo, the run-parameter and support lines
  warnnegativedilation(run);       // d < 0: the index scheme is not the refinement equation's
  readwaveletmask(run);            // b, its echo and support line
  buildleveltable(run);            // N[1..n], G
  runcascade(run);                 // the windows' storage and the cascade's lines
  writedatafile(run);              // levels and samples streamed into the data file
  return 0;
}
