// phiatint's 2-D run on arbitrary mask text, as the program runs it: the reader, the refusals,
// the memory booking of the dense matrices, and on masks small enough for the booking the whole
// check (the operator at the integer points, its spectrum, the values, the sum rules, the
// exponent) with the report and the PhiatInt file. The first byte picks the multiplicity 1..2
// (bit 0) and the dilation (bits 1-3): 2I, or --matrix with one of seven matrices, one of them
// not expanding.
#include <iterator>
#include <string>

#include "fuzz/harness.h"
#include "phiatint/run.h"

namespace {

const char* const matrices[7][4] = {{"1", "1", "1", "-1"}, {"2", "1", "-1", "1"}, {"1", "-1", "1", "1"},
                                    {"2", "0", "0", "2"},  {"3", "0", "0", "3"},  {"0", "2", "1", "0"},
                                    {"1", "1", "0", "1"}};

// Dense eigenproblems of 48 unknowns, at the integer points and on the transition operator's
// window, stay within milliseconds under the sanitizers: the booking refuses larger ones.
constexpr double densecap = 48.0 * 2 * 48 * 48 + 16384;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setupharness();
  if (size < 1) return 0;
  writescratch("m.txt", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::vector<std::string> words = {"phiatint"};
  const int m = (data[0] >> 1) & 7;
  if (m > 0) {
    words.push_back("--matrix");
    words.insert(words.end(), std::begin(matrices[m - 1]), std::end(matrices[m - 1]));
  }
  // With an output file the report goes to standard output, which the harness silences.
  words.insert(words.end(), {"m.txt", std::to_string(1 + (data[0] & 1)), "p.txt"});
  callrun(phiatint::runphiatint, words, densecap);
  return 0;
}
