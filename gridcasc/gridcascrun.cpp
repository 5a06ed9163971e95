// The run sequence of gridcasc: the 2-D run with the data files as its sink.
#include "gridcasc/gridcascrun.h"

#include "grid2d/datafiles.h"
#include "gridcasc/output.h"
#include "grid2d/run2d.h"

using namespace grid2d;

namespace gridcasc {

LevelSink datafilesink() {
  LevelSink files;
  files.differences = true;
  files.storage = planoutput;
  files.checkroom = [](const RunValues& r) { checkdiskroom(plannedfiles(r)); };
  files.consume = writeoutput;
  return files;
}

int rungridcasc(int argc, char** argv, textio::RunContext& c) {
  const Options2D options = parse2d(argc, argv, Variant2D::gridcasc);
  run2d(options, Masks2D{}, datafilesink(), c);
  return 0;
}

}  // namespace gridcasc
