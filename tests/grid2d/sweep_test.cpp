// gridcasc and gridjet against the literal model over a deterministic sweep of masks: every
// multiplicity up to 3, supports placed around the origin, dense and sparse records with
// dyadic and full-mantissa values, levels 1 to 5, each argument count and several ratios.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "tests/grid2d/reference.h"
#include "tests/common/runprogram.h"

namespace {

struct Sweep {
  std::mt19937_64 gen{20261221};
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
  double value() {
    if (uniform(0, 3) == 0) return uniform(-8, 8) / 4.0;  // dyadic, often exact sums
    return std::uniform_real_distribution<double>(-1.0, 1.0)(gen);
  }
  RecordFile records(int xlo, int xhi, int ylo, int yhi, int nvalues) {
    RecordFile f{xlo, xhi, ylo, yhi, {}};
    int count = uniform(0, 3) == 0 ? uniform(0, 3) : (xhi - xlo + 1) * (yhi - ylo + 1) + uniform(0, 2);
    for (int k = 0; k < count; ++k) {
      Record rec{uniform(0, xhi - xlo), uniform(0, yhi - ylo), {}};
      for (int c = 0; c < nvalues; ++c) rec.values.push_back(value());
      f.records.push_back(rec);
    }
    return f;
  }
  // A wavelet support whose ends, added to the scaling support's, enclose 0; or, now and then,
  // sums on one side of 0, whose level boxes do not nest.
  void waveletends(int klo, int khi, int& wlo, int& whi, bool apart) {
    wlo = -klo - uniform(0, 2);
    whi = std::max(wlo, -khi + uniform(0, 2));
    if (apart) {
      int shift = uniform(0, 1) == 0 ? -klo - wlo + uniform(1, 2) : -khi - whi - uniform(1, 2);
      wlo += shift;
      whi += shift;
    }
  }
  RunInput next(bool jet) {
    RunInput in;
    in.jet = jet;
    in.r = uniform(1, 3);
    in.n = uniform(1, 6);
    in.argc = uniform(4, 6);
    const int ratios[] = {1, 1, 2, 3, 4, 6, 8, -4, 12, -2, 5};
    in.ratio = ratios[uniform(0, 10)];
    int k1lo = uniform(-2, 1), k1hi = k1lo + uniform(0, 3);
    int k2lo = uniform(-2, 1), k2hi = k2lo + uniform(0, 3);
    int w1lo, w1hi, w2lo, w2hi;
    bool apart = uniform(0, 7) == 0;
    if (apart) in.n = std::min(in.n, 4);
    waveletends(k1lo, k1hi, w1lo, w1hi, apart && uniform(0, 1) == 0);
    waveletends(k2lo, k2hi, w2lo, w2hi, apart);
    in.scal = records(k1lo, k1hi, k2lo, k2hi, in.r * in.r);
    in.wav = records(w1lo, w1hi, w2lo, w2hi, in.r * in.r);
    // Start values beyond the level boxes stay in the grids as stale cells, which the
    // truncating term ranges read at the edges of later levels.
    int wide = uniform(0, 1) * uniform(0, 4);
    in.start = records(k1lo - wide, k1hi + wide, k2lo - wide, k2hi + wide, in.r);
    return in;
  }
};

void comparerun(const RunInput& in, const std::string& program) {
  RunOutput want = referencerun(in);
  TempDir dir;
  writefile(dir.file("scal.txt"), recordfiletext(in.scal));
  writefile(dir.file("wav.txt"), recordfiletext(in.wav));
  writefile(dir.file("start.txt"), recordfiletext(in.start));
  mkdir(dir.file("data").c_str(), 0755);
  std::vector<std::string> args = {"scal.txt", "wav.txt", std::to_string(in.r), std::to_string(in.n)};
  if (in.argc >= 5) args.push_back(std::to_string(in.ratio));
  if (in.argc == 6) args.push_back("start.txt");
  ProgramResult got = runprogram(program, args, dir.path);
  // Supports whose level boxes leave the grids are refused; the model knows no such limit.
  if (got.status == 255 && got.err.rfind("Level ", 0) == 0) return;
  ASSERT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, "");
  ASSERT_EQ(firstdifference(got.out, want.out), "");
  std::vector<std::string> names;
  for (const auto& [name, text] : want.files) {
    names.push_back(name.substr(5));
    ASSERT_EQ(firstdifference(readfile(dir.file(name)), text), "") << name;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(listdir(dir.file("data")), names);
}

// Each case runs with one of these thread counts (0: the default, every CPU): the bytes must not
// depend on it.
void setthreads(int k) {
  const int counts[] = {0, 1, 2, 3, 7};
  int t = counts[k % 5];
  if (t == 0)
    unsetenv("OMP_NUM_THREADS");
  else
    setenv("OMP_NUM_THREADS", std::to_string(t).c_str(), 1);
}

TEST(Sweep, GridcascMatchesTheLiteralModel) {
  Sweep sweep;
  for (int k = 0; k < 160; ++k) {
    setthreads(k);
    RunInput in = sweep.next(false);
    SCOPED_TRACE(format("case %d: r=%d n=%d argc=%d ratio=%d", k, in.r, in.n, in.argc, in.ratio));
    comparerun(in, GRIDCASC);
    if (HasFatalFailure()) return;
  }
}

TEST(Sweep, GridjetMatchesTheLiteralModel) {
  Sweep sweep;
  for (int k = 0; k < 160; ++k) {
    setthreads(k);
    RunInput in = sweep.next(true);
    SCOPED_TRACE(format("case %d: r=%d n=%d argc=%d ratio=%d", k, in.r, in.n, in.argc, in.ratio));
    comparerun(in, GRIDJET);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
