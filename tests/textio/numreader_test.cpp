// readint and readreal on a table of texts, against the values and positions scanf "%d" and
// "%lf" give for them.
#include "textio/numreader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "program/runerror.h"

namespace {

using textio::NumRead;

// A real file holding text, positioned at its start.
std::FILE* filewith(const std::string& text) {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) return nullptr;
  std::fputs(text.c_str(), f);
  std::rewind(f);
  return f;
}

struct Case {
  const char* text;
  NumRead want;
  double value = 0;   // what an ok read gives (nan: any nan with value's sign)
  long consumed = 0;  // where the file stands after an ok read
};

const char* name(NumRead r) { return textio::describe(r); }

// The value and the position after the number are those scanf "%lf" / "%d" gives for the same
// text (written out by hand below, hex floats for the exact doubles); text without a number
// is told apart as the end of the file or as bad text.
template <typename T, typename Read>
void check(const Case& c, Read read) {
  SCOPED_TRACE(std::string("text \"") + c.text + "\"");
  std::FILE* f = filewith(c.text);
  ASSERT_TRUE(f);
  T got{};
  NumRead r = read(f, got);
  EXPECT_EQ(r, c.want) << name(r) << " instead of " << name(c.want);
  if (r == NumRead::ok && c.want == NumRead::ok) {
    const double v = double(got);
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(v)) << v;
      EXPECT_EQ(std::signbit(v), std::signbit(c.value));
    } else {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(c.value)) << v << " vs " << c.value;
    }
    EXPECT_EQ(std::ftell(f), c.consumed);
  }
  std::fclose(f);
}

TEST(NumReader, RealsAsScanfReadsThem) {
  const NumRead ok = NumRead::ok, end = NumRead::end, bad = NumRead::bad;
  const double inf = INFINITY, nan = NAN;
  const Case cases[] = {
      {"0", ok, 0.0, 1},
      {"-0", ok, -0.0, 2},
      {"+1.5", ok, 1.5, 4},
      {"-.5", ok, -0.5, 3},
      {"5.", ok, 5.0, 2},
      {"1e10", ok, 1e10, 4},
      {"1E-10", ok, 0x1.b7cdfd9d7bdbbp-34, 5},
      {"-2.5e+3x", ok, -2500.0, 7},
      {"1,5", ok, 1.0, 1},
      {"1e", ok, 1.0, 2},        // the 'e' is taken, no exponent follows
      {"1.5e-", ok, 1.5, 5},
      {" \t\n\v\f\r 2.5", ok, 2.5, 10},
      {"0x1.8p1", ok, 3.0, 7},
      {"-0X1P+3", ok, -8.0, 7},
      {"0x1p-1074", ok, 0x0.0000000000001p-1022, 9},
      {"0x1.fffffffffffffp1023", ok, 0x1.fffffffffffffp+1023, 22},
      {"4.9e-324", ok, 0x0.0000000000001p-1022, 8},
      {"2.4e-324", ok, 0.0, 8},  // below half the least subnormal
      {"1e-400", ok, 0.0, 6},
      {"2.2250738585072011e-308", ok, 0x0.fffffffffffffp-1022, 23},
      {"1.7976931348623157e308", ok, 0x1.fffffffffffffp+1023, 22},
      {"0.1000000000000000055511151231257827021181583404541015625", ok, 0x1.999999999999ap-4, 57},
      {"inf", ok, inf, 3},
      {"-INF", ok, -inf, 4},
      {"Infinity", ok, inf, 8},
      {"nan", ok, nan, 3},
      {"-NaN", ok, -nan, 4},
      {"1.7976931348623159e308", ok, inf, 22},  // rounds past the largest double
      {"1e400", ok, inf, 5},
      {"-1e400", ok, -inf, 6},
      {"0x1p1024", ok, inf, 8},
      {"", end},
      {" \n\t\v\f\r ", end},
      {"abc", bad},
      {"-", bad},
      {"+", bad},
      {".", bad},
      {"e5", bad},
      {"0x", bad},
      {"in", bad},
      {"na", bad},
      {"-x1", bad},
  };
  for (const Case& c : cases) check<double>(c, textio::readreal);
}

TEST(NumReader, IntegersAsScanfReadsThem) {
  const NumRead ok = NumRead::ok, end = NumRead::end, bad = NumRead::bad, range = NumRead::range;
  const Case cases[] = {
      {"0", ok, 0, 1},
      {"-0", ok, 0, 2},
      {"+7", ok, 7, 2},
      {"007", ok, 7, 3},
      {" \t\n\v\f\r 42", ok, 42, 9},
      {"2147483647", ok, 2147483647, 10},
      {"-2147483648", ok, -2147483648.0, 11},
      {"0x10", ok, 0, 1},  // decimal only: the x ends the number
      {"1.9", ok, 1, 1},
      {"1e3", ok, 1, 1},
      {"12abc", ok, 12, 2},
      {"2147483648", range},
      {"-2147483649", range},
      {"4294967296", range},
      {"99999999999999999999", range},
      {"-99999999999999999999", range},
      {"", end},
      {" \n\t ", end},
      {"x", bad},
      {"-", bad},
      {"+-1", bad},
      {".5", bad},
      {"inf", bad},
  };
  for (const Case& c : cases) check<int>(c, textio::readint);
}

TEST(NumReader, ReadsASequenceToItsEnd) {
  std::FILE* f = filewith("3 -1.25e2\n\t0x1p-2 7\n  ");
  ASSERT_NE(f, nullptr);
  int i = 0;
  double x = 0;
  EXPECT_EQ(textio::readint(f, i), NumRead::ok);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(textio::readreal(f, x), NumRead::ok);
  EXPECT_EQ(x, -125.0);
  EXPECT_EQ(textio::readreal(f, x), NumRead::ok);
  EXPECT_EQ(x, 0.25);
  EXPECT_EQ(textio::readint(f, i), NumRead::ok);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(textio::readint(f, i), NumRead::end);
  EXPECT_EQ(textio::readreal(f, x), NumRead::end);
  std::fclose(f);

  f = filewith("1 2 x 4");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(textio::readreal(f, x), NumRead::ok);
  EXPECT_EQ(textio::readreal(f, x), NumRead::ok);
  EXPECT_EQ(textio::readreal(f, x), NumRead::bad);
  std::fclose(f);
}

TEST(NumReader, ReadErrorIsNotTheEnd) {
  std::FILE* f = std::fopen("/tmp", "r");  // opens, but reading a directory fails
  ASSERT_NE(f, nullptr);
  int i = 0;
  double x = 0;
  EXPECT_EQ(textio::readint(f, i), NumRead::failed);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(textio::readreal(f, x), NumRead::failed);
  std::fclose(f);
}

// A stream whose first read gives text and whose second fails, as a disk may.
struct Cut {
  const char* text;
  bool given = false;
};

ssize_t cutread(void* c, char* buf, std::size_t size) {
  Cut& cut = *static_cast<Cut*>(c);
  if (cut.given) {
    errno = EIO;
    return -1;
  }
  cut.given = true;
  const std::size_t n = std::min(size, std::strlen(cut.text));
  std::memcpy(buf, cut.text, n);
  return ssize_t(n);
}

// A number the failing read cuts short ("-0.18" of "-0.183013") is no number read. (An integer
// ends at "." or "e": "-0.18" and "1e" are whole integers followed by other text.)
TEST(NumReader, NumberCutByAReadErrorIsNotRead) {
  for (const char* text : {"-0.18", "12", "1e", "  "}) {
    SCOPED_TRACE(text);
    for (bool real : {false, true}) {
      if (!real && (std::strchr(text, '.') || std::strchr(text, 'e'))) continue;
      Cut cut{text};
      std::FILE* f = ::fopencookie(&cut, "r", {cutread, nullptr, nullptr, nullptr});
      ASSERT_NE(f, nullptr);
      int i = 0;
      double x = 0;
      EXPECT_EQ(real ? textio::readreal(f, x) : textio::readint(f, i), NumRead::failed);
      EXPECT_EQ(errno, EIO);
      std::fclose(f);
    }
  }
}

TEST(NumReader, ReadFailureNamesTheFileAndTheReason) {
  try {
    textio::readfailure("mask.txt", EIO);
    FAIL();
  } catch (const textio::RunError& e) {
    EXPECT_EQ(e.message, "Could not read mask.txt: Input/output error");
    EXPECT_EQ(e.status, -1);
    EXPECT_EQ(e.kind, textio::Kind::input);
  }
}

}  // namespace
