// The 2-D mask reader on arbitrary text: the first byte picks the multiplicity 1..3.
#include <cstdio>

#include "grid2d/grid2d.h"
#include "fuzz/harness.h"
#include "grid2d/recordfile.h"

using namespace grid2d;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setupharness();
  if (size < 1) return 0;
  int r = 1 + data[0] % 3;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::FILE* f = fmemopen(text.data(), text.size(), "r");
  if (f == nullptr) return 0;
  InputFile file(f);
  try {
    Support s = readboxintegers(file.get(), "mask");
    GridStack mask = readmaskrecords(file.get(), "mask", r, s);
  } catch (const textio::RunError&) {
  }
  return 0;
}
