// The level table of a run, its lines, and the cascade's place in the transcript.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "linecasc/linecasc.h"
#include "linecasc/stream.h"
#include "textio/console.h"

namespace linecasc {

namespace {

// The largest last index of a level: its count, last + 1, is a 32-bit integer too.
constexpr std::int64_t maxindex = INT_MAX - 1;

[[noreturn]] void toolarge(int q, std::int64_t last) {
  badinput("Too large a run: level " + std::to_string(q) + " would end at index " + std::to_string(last) +
           ", beyond the 32-bit index range.");
}

}  // namespace

void buildleveltable(LineRun& run) {
  // Table: N[1] = La, N[q] = D*N[q-1] + La for q = 2..n-1, N[n] = G*Lb + N[n-1]. The arguments
  // already keep G = D^(n-1) inside 32 bits; each entry is checked as it is formed.
  const int La = run.a.length, Lb = run.b.length;
  run.N.assign(std::size_t(run.n) + 1, 0);
  run.N[1] = La;
  for (int q = 2; q <= run.n - 1; ++q) {
    std::int64_t v = std::int64_t(run.D) * run.N[std::size_t(q) - 1] + La;
    if (v > maxindex) toolarge(q, v);
    run.N[std::size_t(q)] = int(v);
  }
  run.G = 1;
  for (int q = 1; q <= run.n - 1; ++q) run.G *= run.D;
  std::int64_t last = std::int64_t(run.G) * Lb + run.N[std::size_t(run.n) - 1];
  if (last > maxindex) toolarge(run.n, last);
  run.N[std::size_t(run.n)] = int(last);
  for (int q = 1; q <= run.n; ++q)
    std::fprintf(textio::console().out, "interation=%d, size of data=[%d  %d]\n", q, 0, run.N[std::size_t(q)]);
}

void plancascade(LineRun& run, double beside) {
  // The storage of the windows, known to fit before any of it is allocated.
  planstream(run, beside);
  // Levels 2..n-1 and the samples are computed window by window as the data file is written;
  // the transcript announces them in the order of the levels.
  std::fputs("Starting calculate subdivision data.\n", textio::console().out);
  for (int q = 2; q <= run.n - 1; ++q) std::fprintf(textio::console().out, "Calculating subdivision level=%d...\n", q);
  std::fputs("Finishing calculation and starting output data, wait...\n", textio::console().out);
}

}  // namespace linecasc
