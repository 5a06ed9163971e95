/*
 * Builds a dense table of phi's values at the integers from a text file, or checks a table that a
 * caller supplies against the same rules. The reader takes the range line first, sizes the table
 * from it, then places each record by its offset. Lines splits the text into words, and small
 * converters turn each word into a number or refuse it with the line number. Every refusal is
 * thrown, so a table that is returned has passed all the checks.
 */
#include "linecasc/intvaluesfile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "program/runerror.h"

namespace linecasc {

namespace {

// The detail comes without its final period, which is added here.
[[noreturn]] void badfile(const char* path, const std::string& detail) {
  throw textio::RunError(-1, textio::Kind::input, std::string("Bad PhiatInt file \"") + path + "\": " + detail + ".");
}

[[noreturn]] void badvalues(const std::string& detail) {
  throw textio::RunError(-1, textio::Kind::input, "Bad start values: " + detail + ".");
}

std::string outsidesupport(int lo, int hi, const IntegerRange& support) {
  return "its range [" + std::to_string(lo) + " " + std::to_string(hi) + "] reaches outside [" +
         std::to_string(support.lo) + " " + std::to_string(support.hi) +
         "], the integers of the support of phi for this scaling mask and dilation";
}

// The numbers of one line as words.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The whole word must be a number, so "12x" and "3.0" fail. errno is cleared first because strtoll
// reports overflow only through it, and the int bounds make the callers' narrowing lossless.
bool integer(const std::string& s, long long& v) {
  errno = 0;
  char* end = nullptr;
  v = std::strtoll(s.c_str(), &end, 10);
  return end != s.c_str() && *end == '\0' && errno == 0 && v >= INT_MIN && v <= INT_MAX;
}

int integerword(const char* path, long line, const std::string& s, const char* what) {
  long long v = 0;
  if (!integer(s, v)) badfile(path, "line " + std::to_string(line) + " holds \"" + s + "\" where " + what + " is due");
  return int(v);
}

double valueword(const char* path, long line, const std::string& s) {
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0')
    badfile(path, "line " + std::to_string(line) + " holds \"" + s + "\" where a value is due");
  // strtod accepts words such as "inf" and "nan" and turns an overflowing "1e999" into infinity;
  // all of these stop here.
  if (!std::isfinite(v))
    badfile(path, "line " + std::to_string(line) + " holds the value " + s + "; every value must be a finite number");
  return v;
}

// Owns the open file and closes it on every way out, exceptions included. number counts blank
// lines too, so messages give the line as an editor shows it.
struct Lines {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f;
  long number = 0;
  // The words of the next line that holds any; false at the end of the file.
  bool next(std::vector<std::string>& w) {
    for (int c = 0; c != EOF;) {
      std::string line;
      while ((c = std::fgetc(f.get())) != EOF && c != '\n') line += char(c);
      // Text before the end of the file without a newline still counts as a line; only an empty
      // remainder ends the reading.
      if (c == EOF && line.empty()) break;
      ++number;
      w = words(line);
      if (!w.empty()) return true;
    }
    return false;
  }
};

}  // namespace

IntegerValues readintvaluesfile(const char* path, int r, const IntegerRange& support) {
  Lines in{{std::fopen(path, "r"), &std::fclose}};
  if (!in.f) throw textio::RunError(-1, textio::Kind::notopened, "Can not open the PhiatInt file for reading!");
  IntegerValues out;
  out.r = r;
  std::vector<std::string> w;
  if (!in.next(w)) badfile(path, "the file ends where its range \"lo hi\" is due");
  if (w.size() != 2)
    badfile(path, "line " + std::to_string(in.number) + " holds " + std::to_string(w.size()) +
                      " numbers where the two of its range \"lo hi\" are due");
  out.lo = integerword(path, in.number, w[0], "the low end of its range");
  out.hi = integerword(path, in.number, w[1], "the high end of its range");
  if (out.hi < out.lo)
    badfile(path, "its range [" + std::to_string(out.lo) + " " + std::to_string(out.hi) +
                      "] has a high end below its low end");
  // Checked before the table is allocated, so the support also bounds its size.
  if (out.lo < support.lo || out.hi > support.hi) badfile(path, outsidesupport(out.lo, out.hi, support));
  const long long points = (long long)out.hi - out.lo + 1;
  // The zeros stand for points that get no record. A repeated offset overwrites the earlier
  // values.
  out.v.assign(std::size_t(points) * std::size_t(r), 0.0);

  while (in.next(w)) {
    const std::string line = std::to_string(in.number);
    const int i = integerword(path, in.number, w[0], "an offset");
    // Tested before the word count, so a lone "-1" is a valid end mark. Any negative offset ends
    // the records, and what follows is not read.
    if (i < 0) break;
    if (w.size() != std::size_t(r) + 1)
      badfile(path, "line " + line + " holds " + std::to_string(w.size() - 1) + " values after its offset where " +
                        "the multiplicity " + std::to_string(r) + " needs " + std::to_string(r) +
                        ": the file is not one for this multiplicity");
    // Offsets count from lo: for the range 1..3 they are 0..2, and offset 2 is the point 3.
    if (i > (long long)out.hi - out.lo)
      badfile(path, "line " + line + " has the offset " + std::to_string(i) + ", outside its range [" +
                        std::to_string(out.lo) + " " + std::to_string(out.hi) + "]");
    for (int c = 0; c < r; ++c) out.v[std::size_t(i) * std::size_t(r) + std::size_t(c)] = valueword(path, in.number, w[std::size_t(c) + 1]);
  }
  return out;
}

void checkintvalues(const IntegerValues& given, int r, const IntegerRange& support) {
  if (given.hi < given.lo)
    badvalues("the range [" + std::to_string(given.lo) + " " + std::to_string(given.hi) + "] has a high end below its low end");
  if (given.lo < support.lo || given.hi > support.hi) badvalues(outsidesupport(given.lo, given.hi, support));
  // The count is formed in double, where the product cannot overflow an int: range 0..3 with r = 2
  // needs 8 values. r is compared on its own too, because at() steps by the table's r while the
  // convolution reads the run's r components.
  if (given.r != r || double(given.v.size()) != (double(given.hi) - given.lo + 1) * r)
    badvalues("the values are not " + std::to_string(r) + " a point, as the multiplicity needs");
  for (double v : given.v)
    if (!std::isfinite(v)) badvalues("every value must be a finite number");
}

}  // namespace linecasc
