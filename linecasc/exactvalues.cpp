/*
 * Computes samples of psi from phi's values at the integers and cascade level n-1. The setup step
 * needs both masks, the level table and G in place and fills run.exact, which the other steps
 * read. Each block of outputs takes two passes: the matrices W(t) are gathered in the thread's
 * buffer, then convolved with phi into work.w. That buffer must be allocated after setup, since
 * its size depends on the file's range.
 */
#include "linecasc/exactvalues.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "textio/console.h"
#include "linecasc/linecasc.h"
#include "linecasc/matrixsequence.h"
#include "linecasc/stream.h"

namespace linecasc {

namespace {

// The t that output u reads: k = lo + u - t over the file's integers k.
std::int64_t firstterm(const ExactStart& e, std::int64_t u) { return e.supportlo + u - e.phi.hi; }
// The lowest k gives the highest t. Both ends move up by one with u, so a block's t run from the
// first output's firstterm to the last output's lastterm.
std::int64_t lastterm(const ExactStart& e, std::int64_t u) { return e.supportlo + u - e.phi.lo; }

// W(t) for t in c0..c1 (at most a block: the windows of level n-1 hold that many), all r
// columns: W(t) = sum over p of b(p) C_(n-1)(t - G p), p increasing and l increasing inside.
void waveletchunk(const LineRun& run, BlockWork& work, int c0, int c1, double* W) {
  const std::size_t r = std::size_t(run.r), rr = r * r;
  const int n = run.n, clast = run.N[std::size_t(n) - 1];
  std::fill(W, W + std::size_t(c1 - c0 + 1) * rr, 0.0);
  for (int p = 0; p <= run.b.length; ++p) {
    const std::int64_t shift = std::int64_t(run.G) * p;
    // Keeps the i that level n-1 has and whose t = i + shift lies in c0..c1: with c0 = 10, c1 = 19
    // and shift 8, i runs over 2..11.
    const std::int64_t ifirst = std::max<std::int64_t>(0, c0 - shift);
    const std::int64_t ilast = std::min<std::int64_t>(clast, c1 - shift);
    if (ifirst > ilast) continue;
    const MatrixSequence& c = levelwindow(run, work, n - 1, int(ifirst), int(ilast));
    const double* b = run.b.coef.at(p);
    for (std::int64_t i = ifirst; i <= ilast; ++i) {
      const double* ci = c.at(int(i));
      double* w = W + std::size_t(i + shift - c0) * rr;
      for (std::size_t j = 0; j < r; ++j)
        for (std::size_t k = 0; k < r; ++k) {
          double sum = w[j * r + k];
          for (std::size_t l = 0; l < r; ++l) sum = b[j * r + l] * ci[l * r + k] + sum;
          w[j * r + k] = sum;
        }
    }
  }
}

}  // namespace

void readintvalues(LineRun& run, const std::optional<IntegerValues>& given) {
  if (!run.phipath && !given) return;
  ExactStart& e = run.exact;
  const IntegerRange support = supportintegers(run.a.low, run.a.high, run.d);
  if (given) {
    checkintvalues(*given, run.r, support);
    e.phi = *given;
  } else {
    e.phi = readintvaluesfile(run.phipath, run.r, support);
  }
  e.supportlo = int(support.lo);
  // S = G wLow + low (G - 1) / (D - 1); the file's range is not empty, so neither is the support.
  const std::int64_t G = run.G, D = run.D;
  // The division is exact, the quotient being 1 + D + ... + D^(n-2): for D = 3 and n = 3, (9 - 1)
  // / 2 = 4.
  const std::int64_t S = G * run.b.low + std::int64_t(run.a.low) * ((G - 1) / (D - 1));
  // t takes 0..N[n] and k the support's integers, so their sum takes this many values: N[n] = 20
  // and support 0..3 give 24 lines.
  const std::int64_t lines = std::int64_t(run.N[std::size_t(run.n)]) + (support.hi - support.lo) + 1;
  if (lines > INT_MAX - 1)
    badinput("Too large a run: psi's values take " + std::to_string(lines) + " lines, beyond the 32-bit index range.");
  e.first = S + support.lo;
  e.lines = int(lines);
  // Set last, so a refusal above leaves the run without exact values.
  e.on = true;
  std::fprintf(textio::console().out, "Values at the integers [%d %d] from %s: the samples are psi(j/%lld) for j=%lld..%lld\n\n", e.phi.lo,
              e.phi.hi, run.phipath ? run.phipath : "the given values", (long long)(G * D), (long long)e.first, (long long)(e.first + lines - 1));
}

int lastline(const LineRun& run) { return run.exact.on ? run.exact.lines - 1 : run.N[std::size_t(run.n)]; }

// A block of outputs reads block + span matrices W(t): 64 outputs with a file range 0..3 read 67.
// allocexactwork must use the same count.
double exactthreadbytes(const LineRun& run) {
  if (!run.exact.on) return 0.0;
  const std::int64_t span = std::int64_t(run.exact.phi.hi) - run.exact.phi.lo;
  return sequencebytes(run.stream.block + span, run.r);
}

ExactWork allocexactwork(const LineRun& run) {
  ExactWork work;
  if (!run.exact.on) return work;
  const std::int64_t span = std::int64_t(run.exact.phi.hi) - run.exact.phi.lo;
  work.W = allocmatrix(run.stream.block + span, std::int64_t(run.r) * run.r);
  return work;
}

// Expects at most stream.block outputs in u0..u1, which is what W has room for. Terms with t
// outside 0..N[n] are dropped, and an output left with no term is 0.0.
void exactsamples(const LineRun& run, BlockWork& work, int u0, int u1) {
  const ExactStart& e = run.exact;
  const std::size_t r = std::size_t(run.r), rr = r * r;
  const int top = run.N[std::size_t(run.n)];
  const std::int64_t t0 = std::max<std::int64_t>(0, firstterm(e, u0));
  const std::int64_t t1 = std::min<std::int64_t>(top, lastterm(e, u1));
  double* W = work.exact.W.get();
  // The t range can exceed one block by the span, while a level window holds only a block, so W is
  // filled in adjoining pieces.
  for (std::int64_t c0 = t0; c0 <= t1; c0 += run.stream.block)
    waveletchunk(run, work, int(c0), int(std::min<std::int64_t>(t1, c0 + run.stream.block - 1)),
                 W + std::size_t(c0 - t0) * rr);
  for (std::int64_t u = u0; u <= u1; ++u) {
    const std::int64_t lo = std::max(t0, firstterm(e, u)), hi = std::min(t1, lastterm(e, u));
    double* out = work.w.get() + std::size_t(u - u0) * r;
    for (std::size_t j = 0; j < r; ++j) {
      double sum = 0.0;
      for (std::int64_t t = lo; t <= hi; ++t) {
        const double* w = W + std::size_t(t - t0) * rr + j * r;  // W(t)[j][.]
        // The limits on t keep k within the file's range: with supportlo 0, range 1..2 and u = 5,
        // t runs 3..4 and reads phi at 2, then 1.
        const double* phi = e.phi.at(int(e.supportlo + u - t));
        for (std::size_t l = 0; l < r; ++l) sum = w[l] * phi[l] + sum;
      }
      out[j] = sum;
    }
  }
}

double lineabscissa(const LineRun& run, std::int64_t i, double x0, int Gout) {
  // x0 is not added here because first already counts grid steps from zero.
  if (run.exact.on) return double(run.exact.first + i) / double(Gout);
  return double(i) / double(Gout) + x0;
}

}  // namespace linecasc
