// Timings of linecasc: one subdivision level as the program computes it (only the m with
// 0 <= i - d*m <= La) against the loop that tests every m of the previous level, on the same
// level of a 4-coefficient mask; and deep runs of the built program from mask files to the
// data file, with one thread and with every CPU.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "linecasc/cascade.h"
#include "linecasc/matrixsequence.h"

using namespace linecasc;

namespace {

const double root3 = std::sqrt(3.0);
// The 4-coefficient scaling mask of the Daubechies family, summing to the dilation 2.
const double d4[4] = {(1 + root3) / 4, (3 + root3) / 4, (3 - root3) / 4, (1 - root3) / 4};

// Every m of the previous level, each tested: the cost the program avoids.
void naivelevel(const MatrixSequence& prev, int prevlast, const MatrixSequence& a, int La, int d,
                MatrixSequence& next, int last) {
  const int r = a.r;
  for (int i = 0; i <= last; ++i)
    for (int j = 0; j < r; ++j)
      for (int k = 0; k < r; ++k) {
        double& out = next.at(i)[j * r + k];
        out = 0.0;
        for (int m = 0; m <= prevlast; ++m) {
          int t = i - d * m;
          if (t < 0 || t > La) continue;
          for (int l = 0; l < r; ++l) out = prev.at(m)[j * r + l] * a.at(t)[l * r + k] + out;
        }
      }
}

// Level q-1 and the sequences for level q of the mask diag(d4) scaled by 1 + 0.1 (j + k) in
// every entry, so that r > 1 mixes all entries.
struct Level {
  MatrixSequence a, prev, next;
  int La = 3, d = 2, prevlast = 0, last = 0;
};

Level makelevel(int q, int r) {
  Level v;
  std::vector<int> N{0, v.La};
  for (int k = 2; k <= q; ++k) N.push_back(v.d * N.back() + v.La);
  v.a = allocmatrixsequence(0, v.La, r);
  for (int p = 0; p <= v.La; ++p)
    for (int e = 0; e < r * r; ++e) v.a.at(p)[e] = d4[p] * (e % (r + 1) == 0 ? 1.0 : 0.1 * (e / r + e % r)) / r;
  v.prev = allocmatrixsequence(0, N[std::size_t(q)], r);
  v.next = allocmatrixsequence(0, N[std::size_t(q)], r);
  std::memcpy(v.prev.at(0), v.a.at(0), std::size_t(v.La + 1) * v.a.stride * sizeof(double));
  for (int k = 2; k < q; ++k) {
    subdivisionlevel(v.prev, N[std::size_t(k) - 1], v.a, v.La, v.d, v.next, 0, N[std::size_t(k)]);
    std::swap(v.prev, v.next);
  }
  v.prevlast = N[std::size_t(q) - 1];
  v.last = N[std::size_t(q)];
  if (v.last > 30000) return v;
  // Both loops must give the same doubles (checked where the naive loop is quick enough).
  Level w = {};
  w.next = allocmatrixsequence(0, v.last, r);
  subdivisionlevel(v.prev, v.prevlast, v.a, v.La, v.d, v.next, 0, v.last);
  naivelevel(v.prev, v.prevlast, v.a, v.La, v.d, w.next, v.last);
  if (std::memcmp(v.next.at(0), w.next.at(0), (std::size_t(v.last) + 1) * v.a.stride * sizeof(double)) != 0) {
    std::fprintf(stderr, "the two level loops differ\n");
    std::abort();
  }
  return v;
}

template <bool naive>
void levelloop(benchmark::State& state) {
  Level v = makelevel(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    if (naive)
      naivelevel(v.prev, v.prevlast, v.a, v.La, v.d, v.next, v.last);
    else
      subdivisionlevel(v.prev, v.prevlast, v.a, v.La, v.d, v.next, 0, v.last);
    benchmark::DoNotOptimize(v.next.at(0)[0]);
  }
  state.counters["indices"] = v.last + 1;
  state.SetItemsProcessed(state.iterations() * (std::int64_t(v.last) + 1));
}

void BM_LevelLoop(benchmark::State& state) { levelloop<false>(state); }
void BM_NaiveLevelLoop(benchmark::State& state) { levelloop<true>(state); }

// Levels 10 and 13 (N = 3069 and 24573) of the scalar mask, level 10 with r = 2; level 20
// (N = 3145725) by the program's loop alone.
BENCHMARK(BM_LevelLoop)->Args({10, 1})->Args({13, 1})->Args({10, 2})->Args({20, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveLevelLoop)->Args({10, 1})->Args({13, 1})->Args({10, 2})->Unit(benchmark::kMillisecond);

// linecasc 1 scal wav out n: the 4-coefficient scaling mask and a 12-coefficient wavelet mask,
// at n = 20 N[20] = 3 (2^19 - 1) + 11 * 2^19 = 7340029, so 7340030 samples in a 374 MB data
// file; the levels are computed window by window as the samples stream out. Arguments: n and
// the thread count (0 for OpenMP's default, every CPU).
void BM_DeepRun(benchmark::State& state) {
  const int n = int(state.range(0)), threads = int(state.range(1));
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("linecasc-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string scal = (dir / "scal.txt").string(), wav = (dir / "wav.txt").string(), out = (dir / "out.dat").string();
  {
    std::FILE* f = std::fopen(scal.c_str(), "w");
    std::fprintf(f, "0 3\n");
    for (double v : d4) std::fprintf(f, "%.17g\n", v);
    std::fclose(f);
    f = std::fopen(wav.c_str(), "w");
    std::fprintf(f, "-4 7\n");
    for (int p = 0; p < 12; ++p) std::fprintf(f, "%.17g\n", (p % 2 ? -1 : 1) * d4[p % 4] / 3);
    std::fclose(f);
  }
  const std::string level = std::to_string(n), count = std::to_string(threads);
  for (auto _ : state) {
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      if (threads > 0) setenv("OMP_NUM_THREADS", count.c_str(), 1);
      execl(LINECASC_PATH, LINECASC_PATH, "1", scal.c_str(), wav.c_str(), out.c_str(), level.c_str(), (char*)nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("linecasc failed");
  }
  state.counters["samples"] = double(3 * ((1 << (n - 1)) - 1) + 11 * (1 << (n - 1)) + 1);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DeepRun)->Args({20, 1})->Args({20, 0})->Args({22, 1})->Args({22, 0})->Unit(benchmark::kMillisecond)
    ->Iterations(3)->UseRealTime();

}  // namespace
