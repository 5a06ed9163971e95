// The Hölder exponent in two dimensions, on phiatint's own report: masks whose exponent is
// known (tensor products take the smaller factor's exponent, 2 - log2(1 + sqrt 3) for D4; the
// Courant element is piecewise linear, the Zwart-Powell element C^1 piecewise quadratic, the
// Hermite bicubic pair C^1 with Lipschitz derivatives), under 2I and the quincunx. The line
// must hold the known value: a value within 2e-3, or a bracket (widened by as much) around it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/runprogram.h"
#include "tests/phiatint/masks.h"

namespace {

struct HolderCase {
  const char* name;
  std::string mask;
  int r;
  double known;
  bool stable = true;                     // else the line is labelled a lower bound
  // The differences of the sum rules' order measure up to that order only: "at least A".
  bool atleast = false;
  std::vector<std::string> matrix = {};   // a dilation matrix other than 2I
};

std::string holderline(const HolderCase& k, int& status) {
  TempDir dir;
  writefile(dir.file("mask.txt"), k.mask);
  std::vector<std::string> args{"mask.txt", std::to_string(k.r), "phi.txt"};
  if (!k.matrix.empty()) {
    args.insert(args.begin(), k.matrix.begin(), k.matrix.end());
    args.insert(args.begin(), "--matrix");
  }
  const ProgramResult run = runprogram(PHIATINT, args, dir.path);
  status = run.status;
  const std::string text = run.out + run.err;
  const std::string key = "\nHölder exponent: ";
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return "(no line) " + text;
  // The line comes right after the convergence line.
  const std::size_t before = text.rfind('\n', at - 1);
  EXPECT_EQ(text.compare(before + 1, 29, "The cascade converges in L2: "), 0) << text;
  return text.substr(at + key.size(), text.find('\n', at + key.size()) - at - key.size());
}

const double d4 = 2 - std::log2(1 + std::sqrt(3.0));

std::vector<HolderCase> holdercases() {
  return {
      {"tensor hat", masktext(tensor(hat1(), hat1())), 1, 1},
      {"tensor Daubechies 4", masktext(tensor(daubechies4(), daubechies4())), 1, d4},
      {"tensor cubic B-spline", masktext(tensor(cubic1(), cubic1())), 1, 3},
      {"hat times Daubechies 4", masktext(tensor(hat1(), daubechies4())), 1, d4},
      {"Courant element", masktext(courant()), 1, 1},
      // Sum rules of order 2 only (its symbol vanishes to order 2 at (pi, pi)).
      {"Zwart-Powell element", masktext(boxspline(zwartpowell)), 1, 2, false, true},
      {"Hermite bicubic pair", masktext(tensor(hermite(), hermite())), 4, 2},
      {"Zwart-Powell element, quincunx", masktext(scalar2(0, 0, {{0.5, 0.5}, {0.5, 0.5}})), 1, 2, false, true,
       {"1", "1", "1", "-1"}},
  };
}

void PrintTo(const HolderCase& k, std::ostream* os) { *os << k.name; }

class Holder2D : public testing::TestWithParam<HolderCase> {};

TEST_P(Holder2D, HoldsTheKnownValue) {
  const HolderCase& k = GetParam();
  int status = -1;
  std::string line = holderline(k, status);
  ASSERT_EQ(status, 0) << line;
  const std::string label = " (a lower bound: the shifts of phi are not stable)";
  const bool labelled = line.size() > label.size() && line.compare(line.size() - label.size(), label.size(), label) == 0;
  EXPECT_EQ(labelled, !k.stable) << line;
  if (labelled) line.resize(line.size() - label.size());
  const double slack = 2e-3;
  const std::string atleast = "at least ";
  EXPECT_EQ(line.rfind(atleast, 0) == 0, k.atleast) << line;
  if (k.atleast) {
    EXPECT_NEAR(std::strtod(line.c_str() + atleast.size(), nullptr), k.known, slack) << line;
  } else if (line.rfind("between ", 0) == 0) {
    char* end = nullptr;
    const double a = std::strtod(line.c_str() + 8, &end);
    const double b = std::strtod(end + 5, nullptr);  // " and "
    EXPECT_LE(a, k.known + slack) << line;
    EXPECT_GE(b, k.known - slack) << line;
    EXPECT_LE(b - a, 0.05) << line;
  } else {
    ASSERT_TRUE(line.find_first_not_of("0123456789.") == std::string::npos) << line;
    EXPECT_NEAR(std::strtod(line.c_str(), nullptr), k.known, slack) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Masks, Holder2D, testing::ValuesIn(holdercases()),
                         [](const auto& i) { return testname(i.param.name); });

}  // namespace
