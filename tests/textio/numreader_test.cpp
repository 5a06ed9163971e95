// readint and readreal against fscanf "%d" and "%lf" on a table of texts.
#include "numreader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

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
};

const char* name(NumRead r) { return textio::describe(r); }

// For text that scanf takes, the value and the position after it must be scanf's; text that
// scanf refuses must be told apart as the end of the file or as bad text, as scanf tells it.
template <typename T, typename Read>
void compare(const Case& c, const char* format, Read read) {
  SCOPED_TRACE(std::string("text \"") + c.text + "\"");
  std::FILE* mine = filewith(c.text);
  std::FILE* theirs = filewith(c.text);
  ASSERT_TRUE(mine && theirs);
  T got{};
  NumRead r = read(mine, got);
  EXPECT_EQ(r, c.want) << name(r) << " instead of " << name(c.want);
  if (c.want != NumRead::range) {
    T want{};
    int n = std::fscanf(theirs, format, &want);
    EXPECT_EQ(n == 1, r == NumRead::ok);
    EXPECT_EQ(n == EOF, r == NumRead::end);
    if (n == 1 && r == NumRead::ok) {
      if constexpr (sizeof(T) == 8) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
            << got << " vs " << want;
      } else {
        EXPECT_EQ(got, want);
      }
      EXPECT_EQ(std::ftell(mine), std::ftell(theirs));
    }
  }
  std::fclose(mine);
  std::fclose(theirs);
}

TEST(NumReader, RealsAsScanfReadsThem) {
  const NumRead ok = NumRead::ok, end = NumRead::end, bad = NumRead::bad;
  const Case cases[] = {
      {"0", ok},
      {"-0", ok},
      {"+1.5", ok},
      {"-.5", ok},
      {"5.", ok},
      {"1e10", ok},
      {"1E-10", ok},
      {"-2.5e+3x", ok},
      {"1,5", ok},
      {"1e", ok},
      {"1.5e-", ok},
      {" \t\n\v\f\r 2.5", ok},
      {"0x1.8p1", ok},
      {"-0X1P+3", ok},
      {"0x1p-1074", ok},
      {"0x1.fffffffffffffp1023", ok},
      {"4.9e-324", ok},
      {"2.4e-324", ok},
      {"1e-400", ok},
      {"2.2250738585072011e-308", ok},
      {"1.7976931348623157e308", ok},
      {"0.1000000000000000055511151231257827021181583404541015625", ok},
      {"inf", ok},
      {"-INF", ok},
      {"Infinity", ok},
      {"nan", ok},
      {"-NaN", ok},
      {"1.7976931348623159e308", ok},
      {"1e400", ok},
      {"-1e400", ok},
      {"0x1p1024", ok},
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
  for (const Case& c : cases) compare<double>(c, "%lf", textio::readreal);
}

TEST(NumReader, IntegersAsScanfReadsThem) {
  const NumRead ok = NumRead::ok, end = NumRead::end, bad = NumRead::bad, range = NumRead::range;
  const Case cases[] = {
      {"0", ok},
      {"-0", ok},
      {"+7", ok},
      {"007", ok},
      {" \t\n\v\f\r 42", ok},
      {"2147483647", ok},
      {"-2147483648", ok},
      {"0x10", ok},
      {"1.9", ok},
      {"1e3", ok},
      {"12abc", ok},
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
  for (const Case& c : cases) compare<int>(c, "%d", textio::readint);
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
  EXPECT_EQ(textio::readint(f, i), NumRead::bad);
  EXPECT_EQ(textio::readreal(f, x), NumRead::bad);
  std::fclose(f);
}

}  // namespace
