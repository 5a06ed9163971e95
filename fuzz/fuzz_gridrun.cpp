// A whole small 2-D run: the first four bytes give the multiplicity, level, ratio and argument
// count (and the program), the rest splits at NUL bytes into the scaling mask, the wavelet mask
// and the start values.
#include "gridcasc/gridcascrun.h"
#include "gridjet/gridjetrun.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setupharness();
  if (size < 4) return 0;
  std::vector<std::string> files = splitinput(data + 4, size - 4, 3);
  writescratch("s.txt", files[0]);
  writescratch("w.txt", files[1]);
  writescratch("p.txt", files[2]);
  std::vector<std::string> words = {"gridcasc", "s.txt", "w.txt"};
  words.push_back(std::to_string(int(data[0] % 5) - 1));  // -1 .. 3
  words.push_back(std::to_string(int(data[1] % 6) - 1));  // -1 .. 4
  int argc = 2 + data[3] % 5;                              // 2 .. 6 after the name
  if (argc >= 5) words.push_back(std::to_string(int(data[2] % 7) - 3));
  if (argc >= 6) words.push_back("p.txt");
  words.resize(std::size_t(argc) + 1);
  auto run = data[3] & 8 ? gridjet::rungridjet : gridcasc::rungridcasc;
  callrun(run, words);
  return 0;
}
