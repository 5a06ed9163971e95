// phiatint --1d's run on arbitrary mask text, as the program runs it: linecasc's reader, the
// refusals, the memory booking of the dense matrices, and on masks small enough for the booking
// the sum, the sum rules, the exponents, the values at the integers, the report and the 1-D
// PhiatInt file. The first byte picks the multiplicity 1..2, the dilation +-2..+-4 and whether
// the run writes the file (bit 4 clear) or is the report alone.
#include <string>

#include "fuzz/harness.h"
#include "phiatint/run.h"

namespace {

// Dense eigenproblems of 48 unknowns on the transition operator's window stay within
// milliseconds under the sanitizers, and so does the Hölder bracket of such a window: the
// booking refuses larger ones.
constexpr double densecap = 48.0 * 48 * 48 + 16384;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setupharness();
  if (size < 1) return 0;
  writescratch("m.txt", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const int d = (2 + (data[0] >> 1) % 3) * (data[0] & 8 ? -1 : 1);
  std::vector<std::string> words = {"phiatint", "--1d", "m.txt", std::to_string(1 + data[0] % 2), std::to_string(d)};
  if (!(data[0] & 16)) words.push_back("p.txt");
  callrun(phiatint::runphiatint, words, densecap);
  return 0;
}
