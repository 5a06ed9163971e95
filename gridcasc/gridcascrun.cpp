// The run sequence of gridcasc: the 2-D run with the data files as its sink.
#include "gridcascrun.h"

#include "datafiles.h"
#include "output.h"
#include "run2d.h"

using namespace grid2d;

namespace gridcasc {

int rungridcasc(int argc, char** argv) {
  RunValues run;
  LevelSink files;
  files.differences = true;
  files.plan = [](const RunValues& r) { checkdiskroom(plannedfiles(r)); };
  files.consume = writeoutput;
  run2d(run, argc, argv, Variant2D::gridcasc, files);
  return 0;
}

}  // namespace gridcasc
