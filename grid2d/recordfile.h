// The record format shared by the mask files and the PhiatInt file: four box integers, then
// records of an offset pair and a fixed number of values, ended by a negative first integer
// (or by the end of the file where a record's first integer is due), at most 999999999 of them.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "grid2d/grid2d.h"
#include "textio/numreader.h"

namespace grid2d {

struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using InputFile = std::unique_ptr<std::FILE, CloseFile>;

// Opens an input file; when it cannot, a RunError (notopened, status -1): "Can not open files,
// exit!", which the programs print on standard output.
InputFile openinput(const char* path);

// "[xlo,xhi][ylo,yhi]", as the support lines print a box.
std::string boxtext(const Box& b);

// A RunError (input, status -1) whose one line names the file.
[[noreturn]] void badinput(const char* path, const std::string& detail);

// Box ends up to 2^30 in magnitude keep every index sum of the steps inside 32 bits (the level
// boxes themselves are held within 2^28).
inline constexpr int boxlimit = 1073741824;

// The four box integers: low x, high x, low y, high y. The box must not be reversed and its
// ends must lie within +-boxlimit.
Box readboxintegers(std::FILE* f, const char* path);

inline constexpr long long recordlimit = 999999999;

// Nothing when got is ok; else the failure of the run: the read error, or what the record holds.
void badrecordnumber(const char* path, textio::NumRead got, long long record, const char* part);
[[noreturn]] void recordoutsidebox(const char* path, long long record, int i, int j, const Box& box);

// Calls store(x, y, c, value) for value c = 0..nvalues-1 of every record, with the absolute
// indices x = box.xlo + i, y = box.ylo + j, after checking that the offsets lie in the box.
template <class Store>
void readrecords(std::FILE* f, const char* path, const Box& box, int nvalues, Store store) {
  using textio::NumRead;
  for (long long record = 1; record <= recordlimit; ++record) {
    int i = 0, j = 0;
    NumRead got = textio::readint(f, i);
    if (got == NumRead::end) return;  // the end of the file, not a read that failed
    badrecordnumber(path, got, record, "the first offset");
    if (i < 0) return;
    badrecordnumber(path, textio::readint(f, j), record, "the second offset");
    if (i > std::int64_t(box.xhi) - box.xlo || j < 0 || j > std::int64_t(box.yhi) - box.ylo)
      recordoutsidebox(path, record, i, j, box);
    int x = box.xlo + i, y = box.ylo + j;
    for (int c = 0; c < nvalues; ++c) {
      double v = 0.0;
      badrecordnumber(path, textio::readreal(f, v), record, "a value");
      store(x, y, c, v);
    }
  }
}

}  // namespace grid2d
