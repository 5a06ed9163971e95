// The run sequence of linecasc: the 1-D run with the data file as its sink.
#include "linecascrun.h"

#include "run1d.h"

namespace linecasc {

int runlinecasc(int argc, char** argv) {
  LineRun run;
  run1d(run, argc, argv, writedatafile);
  return 0;
}

}  // namespace linecasc
