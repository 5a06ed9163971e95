// gridcasc: the two-dimensional cascade of a refinable function vector with r x r matrix
// masks, then one wavelet step, written as plain-text grids under data/.
#include "grid2d.h"
#include "output.h"

int main(int argc, char** argv) {
  RunValues run;
  readarguments(run, argc, argv);   // 1
  readscalingmask(run);             // 2
  readwaveletmask(run);             // 3
  setuplevels(run);                 // 4
  takestartvalues(run, true);       // 5
  echomasks(run, false);            // 6
  printmasksums(run);
  printstartsums(run);              // 7
  runcascade(run);                  // 8
  waveletstep(run);
  writeoutput(run);
  return 0;
}
