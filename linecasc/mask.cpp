// The reader of the one-dimensional mask files. Each value is echoed with "%8.6f " as it is
// read, one line per coefficient headed by its position.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "program/runerror.h"
#include "linecasc/mask.h"
#include "textio/numreader.h"
#include "textio/console.h"

using textio::NumRead;

namespace linecasc {

namespace {

// Builds a Mask from either of two sources, a text file through readmaskfile and readmask, or
// values already in memory through maskofvalues. Both take the bounds first, check their distance
// in 64 bits, and only then allocate one r x r matrix per position 0..length and fill it. Bad
// input leaves as a RunError of status -1, so a caller never receives a partly filled mask.
[[noreturn]] void badmask(const char* path, const std::string& detail) {
  throw textio::RunError(-1, textio::Kind::input, std::string("Bad mask file \"") + path + "\": " + detail + ".");
}

// The bounds, then every value into a new sequence, echoed under header (a printf format
// taking the position) unless it is null.
Mask readmask(std::FILE* f, const char* path, int r, const char* header) {
  Mask m;
  int bound[2] = {0, 0};
  const char* which[2] = {"its lower support bound", "its upper support bound"};
  for (int e = 0; e < 2; ++e) {
    NumRead got = textio::readint(f, bound[e]);
    if (got != NumRead::ok) badmask(path, std::string(textio::describe(got)) + " where " + which[e] + " is due");
  }
  m.low = bound[0];
  m.high = bound[1];
  // Widened before subtracting, since bounds near the two ends of int would overflow a 32-bit
  // difference. Bounds -1 and 2 give length 3, which means four coefficients.
  std::int64_t length = std::int64_t(m.high) - m.low;
  if (length < 0)
    badmask(path, "its upper support bound " + std::to_string(m.high) + " is below its lower bound " +
                      std::to_string(m.low));
  // length is one less than the number of coefficients, so equality is refused too: INT_MAX - 1
  // still gives INT_MAX matrices, the most allocmatrixsequence accepts.
  if (length >= INT_MAX)
    badmask(path, "the support [" + std::to_string(m.low) + " " + std::to_string(m.high) +
                      "] holds more coefficients than 32-bit indices count");
  m.length = int(length);
  m.coef = allocmatrixsequence(0, m.length, r);

  for (int p = 0; p <= m.length; ++p) {
    if (header) std::fprintf(textio::console().out, header, p);
    double* coefficient = m.coef.at(p);
    for (int j = 0; j < r; ++j)
      for (int k = 0; k < r; ++k) {
        // A reference into the matrix, so readreal stores the value in place; with r = 2, row 1,
        // column 0 is entry 2.
        double& entry = coefficient[std::size_t(j) * std::size_t(r) + std::size_t(k)];
        NumRead got = textio::readreal(f, entry);
        if (got != NumRead::ok) {
          if (header) std::fputs("\n", textio::console().out);  // close the echo line before the message
          badmask(path, std::string(textio::describe(got)) + " where row " + std::to_string(j) + ", column " +
                            std::to_string(k) + " of coefficient " + std::to_string(p) + " is due");
        }
        if (header) std::fprintf(textio::console().out, "%8.6f ", entry);
      }
    if (header) std::fputs("\n", textio::console().out);
  }
  // Reading stops at the last value due, so whatever follows it in the file is not examined.
  return m;
}

}  // namespace

Mask maskofvalues(const MaskValues& given, int r, const char* which) {
  auto bad = [which](const std::string& detail) {
    throw textio::RunError(-1, textio::Kind::input, std::string("Bad ") + which + " mask: " + detail + ".");
  };
  Mask m;
  m.low = given.low;
  m.high = given.high;
  const std::int64_t length = std::int64_t(m.high) - m.low;
  if (length < 0)
    bad("its upper support bound " + std::to_string(m.high) + " is below its lower bound " + std::to_string(m.low));
  if (length >= INT_MAX)
    bad("the support [" + std::to_string(m.low) + " " + std::to_string(m.high) +
        "] holds more coefficients than 32-bit indices count");
  // Formed in double so that a large support or r cannot overflow the product. Bounds 0 and 2 with
  // r = 2 need exactly 12 values; the copy below relies on this match.
  if (double(given.coeffs.size()) != (double(length) + 1) * r * r)
    bad("the values do not fill the support [" + std::to_string(m.low) + " " + std::to_string(m.high) +
        "] for the multiplicity");
  m.length = int(length);
  m.coef = allocmatrixsequence(0, m.length, r);
  const std::size_t each = std::size_t(r) * std::size_t(r);
  // Position p takes the values from p * each up to (p + 1) * each; with r = 2, position 1 takes
  // values 4..7.
  for (int p = 0; p <= m.length; ++p)
    std::copy(given.coeffs.begin() + std::ptrdiff_t(std::size_t(p) * each),
              given.coeffs.begin() + std::ptrdiff_t(std::size_t(p + 1) * each), m.coef.at(p));
  return m;
}

Mask readmaskfile(const char* path, int r, const char* openfailure, const char* readingline, const char* header) {
  // The owner closes the file on each way out, including a RunError thrown by readmask.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path, "r"), &std::fclose);
  if (!f) throw textio::RunError(-1, textio::Kind::notopened, openfailure);
  if (readingline) std::fputs(readingline, textio::console().out);
  return readmask(f.get(), path, r, header);
}

}  // namespace linecasc
