// The output cost alone: writes files of rows x cols numbers through the same buffered
// formatter the programs use, so that a whole run can be compared with its writing.
//   writefiles dir files rows cols
#include <cstdio>
#include <cstdlib>
#include <string>

#include "textio/outfile.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: writefiles dir files rows cols\n", stderr);
    return 2;
  }
  int files = std::atoi(argv[2]), rows = std::atoi(argv[3]), cols = std::atoi(argv[4]);
  for (int f = 0; f < files; ++f) {
    textio::OutFile out;
    std::string name = std::string(argv[1]) + "/file" + std::to_string(f) + ".dat";
    if (!textio::openout(out, name.c_str())) return 1;
    double v = 0.1234567890123 * (f + 1);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < cols; ++x) {
        textio::putnumber(out, v, "  ", 2);
        v = v * 0.999999 + 1e-7;
      }
      textio::putbytes(out, "\n", 1);
    }
    if (!textio::closeout(out)) return 1;
  }
  return 0;
}
