// The run sequence of linecasc.
#include "linecascrun.h"

#include "linecasc.h"

int runlinecasc(int argc, char** argv) {
  LineRun run;
  readarguments(run, argc, argv);  // r, n, d; the default dilation
  readscalingmask(run);            // a, its echo, the run-parameter and support lines
  readwaveletmask(run);            // b, its echo and support line
  buildleveltable(run);            // N[1..n], G
  runcascade(run);                 // levels 2..n-1, then w at level n
  writedatafile(run);              // the data file, status 0
  return 0;
}
