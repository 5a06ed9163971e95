// The run sequence of gridjet: the 2-D run with the unit start value on both branches, line
// breaks in place of the mask echo, and the framed data files as its sink.
#include "gridjetrun.h"

#include "datafiles.h"
#include "framedoutput.h"
#include "run2d.h"

using namespace grid2d;

namespace gridjet {

int rungridjet(int argc, char** argv) {
  RunValues run;
  LevelSink files;
  files.differences = false;
  files.plan = [](const RunValues& r) { checkdiskroom(plannedframedfiles(r)); };
  files.consume = writeframedoutput;
  run2d(run, argc, argv, Variant2D::gridjet, files);
  return 0;
}

}  // namespace gridjet
