// Masks whose values at the integer points are known in closed form: phiatint must write them
// to within an ulp (the rational ones exactly, as the nearest doubles), and nothing else.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/phiatint/masks.h"
#include "tests/common/runprogram.h"

namespace {

using Values = std::map<std::pair<int, int>, std::vector<double>>;

struct KnownCase {
  const char* name;
  Mask2 mask;
  Values want;    // every point with a non-zero component; all others must be absent
  int sumrules;   // the order the report must give
  long long ulps = 1;  // the largest distance from the closed form, in units in the last place
};

std::vector<KnownCase> cases() {
  const double s = std::sqrt(3.0);
  const double n9 = 1.0 / 9, n36 = 1.0 / 36, n12 = 1.0 / 12;
  return {
      {"tensor hat", tensor(hat1(), hat1()), {{{1, 1}, {1.0}}}, 2},
      {"three-direction linear box spline", scalar2(0, 0, {{0, 0.5, 0.5}, {0.5, 1, 0.5}, {0.5, 0.5, 0}}),
       {{{1, 1}, {1.0}}}, 2},
      {"tensor cubic B-spline",
       tensor(cubic1(), cubic1()),
       {{{1, 1}, {n36}}, {{1, 2}, {n9}}, {{1, 3}, {n36}}, {{2, 1}, {n9}}, {{2, 2}, {4.0 / 9}},
        {{2, 3}, {n9}}, {{3, 1}, {n36}}, {{3, 2}, {n9}}, {{3, 3}, {n36}}},
       4},
      {"three-direction quartic box spline",
       scaled(scalar2(0, 0, {{0, 0, 1, 2, 1}, {0, 2, 6, 6, 2}, {1, 6, 10, 6, 1}, {2, 6, 6, 2, 0}, {1, 2, 1, 0, 0}}),
              1.0 / 16),
       {{{2, 2}, {0.5}}, {{2, 1}, {n12}}, {{2, 3}, {n12}}, {{1, 2}, {n12}}, {{3, 2}, {n12}}, {{1, 3}, {n12}},
        {{3, 1}, {n12}}},
       4},
      // phi(1) = (1+s)/2 and phi(2) = (1-s)/2 in one dimension. The coefficients carry the
      // rounding of sqrt(3), which moves T's eigenvector by some ten units in the last place.
      {"tensor Daubechies 4", tensor(daubechies4(), daubechies4()),
       {{{1, 1}, {(1 + s) * (1 + s) / 4}}, {{1, 2}, {-0.5}}, {{2, 1}, {-0.5}}, {{2, 2}, {(1 - s) * (1 - s) / 4}}},
       2, 32},
      // phi(0) = (1, 0) and phi(+-1) = 0 in one dimension; components cx * 2 + cy.
      {"tensor cubic Hermite, r = 4", tensor(hermite(), hermite()), {{{0, 0}, {1, 0, 0, 0}}}, 4},
      {"cubic Hermite times hat, r = 2", tensor(hermite(), hat1()), {{{0, 1}, {1, 0}}}, 2},
  };
}

void PrintTo(const KnownCase& k, std::ostream* os) { *os << k.name; }

class Known : public testing::TestWithParam<KnownCase> {};

TEST_P(Known, ValuesAtTheIntegers) {
  const KnownCase& k = GetParam();
  TempDir dir;
  writefile(dir.file("mask.txt"), masktext(k.mask));
  ProgramResult run = runprogram(PHIATINT, {"mask.txt", std::to_string(k.mask.r), "phi.txt"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find("WARNING"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("independent eigenvectors: simple."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(format("Sum rules of order %d:", k.sumrules)), std::string::npos) << run.out;

  PhiatInt got = parsephiatint(readfile(dir.file("phi.txt")), k.mask.r);
  ASSERT_TRUE(got.ok) << readfile(dir.file("phi.txt"));
  EXPECT_EQ(got.xlo, k.mask.xlo);
  EXPECT_EQ(got.xhi, k.mask.xhi);
  EXPECT_EQ(got.ylo, k.mask.ylo);
  EXPECT_EQ(got.yhi, k.mask.yhi);
  for (const auto& [point, want] : k.want) {
    auto it = got.values.find(point);
    ASSERT_NE(it, got.values.end()) << "no record for (" << point.first << ", " << point.second << ")";
    for (std::size_t c = 0; c < want.size(); ++c)
      EXPECT_LE(ulps(it->second[c], want[c]), k.ulps)
          << format("(%d, %d) component %zu: %.17g, want %.17g", point.first, point.second, c, it->second[c], want[c]);
  }
  for (const auto& [point, v] : got.values)
    EXPECT_TRUE(k.want.count(point)) << "unexpected record at (" << point.first << ", " << point.second << ")";
}

INSTANTIATE_TEST_SUITE_P(Masks, Known, testing::ValuesIn(cases()), [](const auto& i) { return testname(i.param.name); });

}  // namespace
