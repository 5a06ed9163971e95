// The PhiatInt reader inside a real run: fixed hat masks, the start-value file fuzzed, the
// first byte picking the level (1..3) and which of the two programs runs.
#include "gridcasc/gridcascrun.h"
#include "gridjet/gridjetrun.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setupharness();
  if (size < 1) return 0;
  static bool masks = false;
  if (!masks) {
    writescratch("s.txt", "0 2 0 2\n0 0 .25\n0 1 .5\n0 2 .25\n1 0 .5\n1 1 1\n1 2 .5\n2 0 .25\n2 1 .5\n2 2 .25\n-1\n");
    writescratch("w.txt", "0 2 0 2\n0 0 1\n-1\n");
    masks = true;
  }
  writescratch("p.txt", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  int n = 1 + data[0] % 3;
  auto run = data[0] & 4 ? gridjet::rungridjet : gridcasc::rungridcasc;
  callrun(run, {"gridcasc", "s.txt", "w.txt", "1", std::to_string(n), "1", "p.txt"});
  return 0;
}
