// The run sequence of gridjet: the 2-D run with the unit start value on both branches, line
// breaks in place of the mask echo, and the framed data files as its sink.
#include "gridjet/gridjetrun.h"

#include "grid2d/datafiles.h"
#include "gridjet/framedoutput.h"
#include "grid2d/run2d.h"

using namespace grid2d;

namespace gridjet {

LevelSink datafilesink() {
  LevelSink files;
  files.differences = false;
  files.storage = planframedoutput;
  files.checkroom = [](const RunValues& r) { checkdiskroom(plannedframedfiles(r)); };
  files.consume = writeframedoutput;
  return files;
}

int rungridjet(int argc, char** argv, textio::RunContext& c) {
  const Options2D options = parse2d(argc, argv, Variant2D::gridjet);
  run2d(options, Masks2D{}, datafilesink(), c);
  return 0;
}

}  // namespace gridjet
