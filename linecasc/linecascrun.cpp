// The run sequence of linecasc: the 1-D run with the data file as its sink.
#include "linecasc/linecascrun.h"

#include "textio/outfile.h"
#include "linecasc/run1d.h"

namespace linecasc {

SampleSink datafilesink() {
  SampleSink file;
  file.heldbytes = [](const LineRun&) { return double(textio::outbufsize); };
  file.consume = writedatafile;
  return file;
}

int runlinecasc(int argc, char** argv, textio::RunContext& c) {
  const LineOptions options = parseline(argc, argv);
  run1d(options, LineMasks{}, datafilesink(), c);
  return 0;
}

}  // namespace linecasc
