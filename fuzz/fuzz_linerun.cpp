// A whole small 1-D run: the first four bytes give the multiplicity, the iteration, the
// dilation and the argument count; the rest splits at NUL bytes into the two mask files and
// the PhiatInt file of phi at the integers.
#include "fuzz/harness.h"
#include "linecasc/linecascrun.h"

using linecasc::runlinecasc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setupharness();
  if (size < 4) return 0;
  std::vector<std::string> files = splitinput(data + 4, size - 4, 3);
  writescratch("s.txt", files[0]);
  writescratch("w.txt", files[1]);
  writescratch("p.txt", files[2]);
  std::vector<std::string> words = {"linecasc", std::to_string(int(data[0] % 5) - 1), "s.txt", "w.txt", "data/line.dat"};
  words.push_back(std::to_string(int(data[1] % 10)));      // 0 .. 9
  int argc = 4 + data[3] % 4;                               // 4 .. 7 after the name
  if (argc >= 6) words.push_back(std::to_string(int(data[2] % 9) - 4));  // -4 .. 4
  if (argc == 7) words.push_back("p.txt");
  words.resize(std::size_t(argc) + 1);
  callrun(runlinecasc, words);
  return 0;
}
