// The streamed samples against the defining loops: random runs of every kind (r 1..3, positive
// and negative dilations, random supports, dyadic and full-mantissa values, zeros of both
// signs, infinities and nans), and deep runs written by 1, 2, 3, 7 threads and by the default
// number, which must give the same bytes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/linecasc/linerun.h"
#include "tests/linecasc/model.h"
#include "tests/common/runprogram.h"

namespace {

struct Expected {
  RunInput input;  // with the model's level table and grid
  std::string file;
};

Expected expected(RunInput s) {
  ModelOutput m = modelrun(s);
  s.N = m.N;
  s.grid = m.grid;
  return {s, datafile(m.grid, m.x0, m.x1, m.rows)};
}

void expectrun(const Expected& e, const TempDir& dir) {
  ProgramResult res = runinput(dir, e.input, "out.dat");
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.err, warning(e.input));
  EXPECT_EQ(res.out, transcript(e.input, true));
  EXPECT_EQ(firstdifference(readfile(dir.file("out.dat")), e.file), "");
}

// A value of the kinds the cascade must carry exactly; specials only where allowed.
double randomvalue(std::mt19937& rng, bool specials) {
  const double inf = std::numeric_limits<double>::infinity();
  int kind = int(rng() % (specials ? 10 : 7));
  switch (kind) {
    case 0: return 0.0;
    case 1: return -0.0;
    case 2:
    case 3: return double(int(rng() % 33) - 16) / 8.0;  // dyadic
    case 7: return inf;
    case 8: return -inf;
    case 9: return std::nan("");
    default: return std::uniform_real_distribution<double>(-1.5, 1.5)(rng);  // full mantissa
  }
}

MaskText randommask(std::mt19937& rng, int r, bool specials) {
  MaskText m;
  m.low = int(rng() % 7) - 3;
  m.high = m.low + int(rng() % 6);
  for (int e = 0; e < (m.high - m.low + 1) * r * r; ++e) m.values.push_back(randomvalue(rng, specials));
  return m;
}

// The last sample index of a run, in 64 bits; -1 when |d|^n leaves the 32-bit grid factor.
long long lastindex(int n, int D, int La, int Lb) {
  long long N = La, G = 1;
  for (int q = 2; q <= n - 1; ++q) N = D * N + La;
  for (int q = 1; q <= n; ++q) {
    G *= D;
    if (G > INT_MAX) return -1;
  }
  return G / D * Lb + N;
}

TEST(LinecascModel, RandomRunsGiveTheDefinedBytes) {
  std::mt19937 rng(20261221);
  const int dilations[] = {-4, -3, -2, 2, 3, 4, 5};
  int runs = 0;
  while (runs < 100) {
    RunInput s{};
    s.r = 1 + int(rng() % 3);
    s.n = 2 + int(rng() % 11);
    int d = dilations[rng() % 7];
    s.d = rng() % 4 == 0 && d == 2 ? "" : std::to_string(d);
    bool specials = rng() % 5 == 0;
    s.scal = randommask(rng, s.r, specials);
    s.wav = randommask(rng, s.r, specials);
    long long top = lastindex(s.n, d < 0 ? -d : d, s.scal.high - s.scal.low, s.wav.high - s.wav.low);
    if (top < 0 || top > (s.r == 1 ? 20000 : 6000)) continue;
    ++runs;
    SCOPED_TRACE("run " + std::to_string(runs) + ": r=" + std::to_string(s.r) + " n=" + std::to_string(s.n) +
                 " d=" + s.d + " samples=" + std::to_string(top + 1));
    TempDir dir;
    expectrun(expected(s), dir);
  }
}

// OMP_NUM_THREADS for the programs this test starts, put back afterwards.
struct ThreadCount {
  std::string saved;
  bool had;
  explicit ThreadCount(const char* value) {
    const char* old = std::getenv("OMP_NUM_THREADS");
    had = old != nullptr;
    if (had) saved = old;
    if (value)
      ::setenv("OMP_NUM_THREADS", value, 1);
    else
      ::unsetenv("OMP_NUM_THREADS");
  }
  ~ThreadCount() {
    if (had)
      ::setenv("OMP_NUM_THREADS", saved.c_str(), 1);
    else
      ::unsetenv("OMP_NUM_THREADS");
  }
};

struct DeepCase {
  const char* name;
  RunInput input;
};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class LinecascThreads : public testing::TestWithParam<DeepCase> {};

TEST_P(LinecascThreads, SameBytesForEveryThreadCount) {
  const Expected e = expected(GetParam().input);
  TempDir dir;
  {
    ThreadCount all(nullptr);
    expectrun(e, dir);
  }
  const std::string first = readfile(dir.file("out.dat"));
  for (const char* threads : {"1", "2", "3", "7"}) {
    SCOPED_TRACE(std::string("OMP_NUM_THREADS=") + threads);
    ThreadCount count(threads);
    expectrun(e, dir);
  }
}

const double inf = std::numeric_limits<double>::infinity();
const MaskText hat{0, 2, {0.5, 1, 0.5}};
const MaskText shifthat{0, 2, {0, 0, 0.5, 0.5, 0, 0, 0, 0.5, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0.5, 0.5, 0, 0, 0, 0.5, 0}};
const MaskText mixing3{-1, 0, {1, 0.5, 0, 0, 1, -0.25, 0.125, 0, 1, 0.3, -0.7, 0.1, 0.2, 0.9, -0.4, 0.6, 0.5, -0.2}};

// Each run spans many blocks of samples, so that the threads share it out.
const std::vector<DeepCase> deepcases{
    // Full-mantissa coefficients of the 4-coefficient orthogonal mask and its wavelet.
    DeepCase{"FourCoefficients", {1, 15, "", {0, 3, {0.6830127018922193, 1.1830127018922192, 0.3169872981077807, -0.1830127018922193}},
                                  {-2, 1, {-0.1830127018922193, -0.3169872981077807, 1.1830127018922192, -0.6830127018922193}}, {}, 0}},
    // An infinite wavelet coefficient: inf * 0.0 is nan wherever the truncated lower end of the
    // terms reads above level n-1, and in the levels' zeros.
    DeepCase{"InfinityAndNan", {1, 14, "", hat, {0, 2, {1, inf, std::nan("")}}, {}, 0}},
    DeepCase{"NegativeDilation", {1, 11, "-3", {0, 4, {0.25, 0.5, 1, 0.5, 0.25}}, {0, 1, {1, -1}}, {}, 0}},
    DeepCase{"MultiplicityThree", {3, 13, "", shifthat, mixing3, {}, 0}},
    DeepCase{"MultiplicityThreeDilationThree", {3, 9, "3", shifthat, mixing3, {}, 0}}};

INSTANTIATE_TEST_SUITE_P(Deep, LinecascThreads, testing::ValuesIn(deepcases),
                         [](const testing::TestParamInfo<DeepCase>& i) { return std::string(i.param.name); });

}  // namespace
