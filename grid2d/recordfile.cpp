/*
 * Opens the input files, reads the box at their head and words the failures of the record loop in
 * the header. Every refusal leaves as a RunError with status -1 or goes through textio's
 * readfailure, so callers get no error value to test.
 */
#include "grid2d/recordfile.h"

#include <cerrno>

#include "program/runerror.h"

using textio::NumRead;

namespace grid2d {

InputFile openinput(const char* path) {
  InputFile f(std::fopen(path, "r"));
  if (!f) throw textio::RunError(-1, textio::Kind::notopened, "Can not open files, exit!", textio::Stream::out);
  return f;
}

void badinput(const char* path, const std::string& detail) {
  throw textio::RunError(-1, textio::Kind::input, "Bad input file \"" + std::string(path) + "\": " + detail + ".");
}

std::string boxtext(const Box& b) {
  char text[64];
  // The longest text fits: four ints of up to 11 characters and six brackets and commas make 50,
  // plus the closing zero.
  std::snprintf(text, sizeof text, "[%d,%d][%d,%d]", b.xlo, b.xhi, b.ylo, b.yhi);
  return text;
}

Box readboxintegers(std::FILE* f, const char* path) {
  int v[4] = {0, 0, 0, 0};
  for (int& x : v) {
    NumRead got = textio::readint(f, x);
    // A failed read is told apart first, while errno still holds its cause; the other results
    // describe what the file contains.
    if (got == NumRead::failed) textio::readfailure(path, errno);
    if (got != NumRead::ok)
      badinput(path, std::string(textio::describe(got)) + " where its four box integers are due");
  }
  // Built before the range checks so that their messages can show all four ends.
  Box b{v[0], v[1], v[2], v[3]};
  for (int x : v)
    if (x < -boxlimit || x > boxlimit)
      badinput(path, "the box " + boxtext(b) + " reaches beyond the index range -1073741824..1073741824");
  // Equal ends pass: such a box is one index wide.
  if (b.xhi < b.xlo || b.yhi < b.ylo)
    badinput(path, "the box " + boxtext(b) + " has a high end below its low end");
  return b;
}

void badrecordnumber(const char* path, NumRead got, long long record, const char* part) {
  if (got == NumRead::ok) return;
  if (got == NumRead::failed) textio::readfailure(path, errno);
  badinput(path, std::string(textio::describe(got)) + " where " + part + " of record " +
                     std::to_string(record) + " is due");
}

void recordoutsidebox(const char* path, long long record, int i, int j, const Box& box) {
  badinput(path, "record " + std::to_string(record) + " has the offsets (" + std::to_string(i) + ", " +
                     std::to_string(j) + "), outside the box " + boxtext(box));
}

}  // namespace grid2d
