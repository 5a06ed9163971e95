// The 1-D mask reader on arbitrary text: the first byte picks the multiplicity 1..3.
#include "fuzz/harness.h"
#include "linecasc/linecasc.h"

using namespace linecasc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setupharness();
  if (size < 1) return 0;
  writescratch("m.txt", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  LineRun run;
  run.r = 1 + data[0] % 3;
  run.scalpath = "m.txt";
  try {
    readscalingmask(run, std::nullopt);  // the file the run names
  } catch (const textio::RunError&) {
  }
  return 0;
}
