// The subdivision cascade and the wavelet samples.
//
// Level 1 is the scaling mask itself, c(i) = a(i) for i in 0..La. Level q, for q = 2..n-1, is
//
//   c_q(i) = sum over m of c_{q-1}(m) * a(i - d*m),     0 <= i <= N[q] = D*N[q-1] + La,
//
// the previous level on the left, taken over the m in 0..N[q-1] with 0 <= i - d*m <= La in
// increasing m. From level n-1 and the grid factor G = D^(n-1) the wavelet samples are
//
//   w(i) = sum over p of b(p) * c_{n-1}(i - G*p),       0 <= i <= N[n] = G*Lb + N[n-1],
//
// over p from max(0, (i - N[n-1]) / G) (truncated toward zero) to min(Lb, i / G). Every product
// is rounded before it is added, and each sum starts from 0.0 and adds term by term, the row
// index l of the right factor running fastest.
#include "cascade.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "endrun.h"
#include "linecasc.h"
#include "membudget.h"

void subdivisionlevel(const MatrixSequence& prev, int prevlast, const MatrixSequence& a, int La, int d,
                      MatrixSequence& next, int last) {
  const std::size_t r = std::size_t(a.r);
  const std::size_t rr = r * r;
  const double* cb = prev.at(0);
  const double* ab = a.at(0);
  for (int i = 0; i <= last; ++i) {
    // Region of m for index i: 0 <= i - d*m <= La and 0 <= m <= prevlast. For d > 0 that is
    // ceil((i - La) / d) <= m <= i / d; for d < 0, with i >= 0, it is m <= (La - i) / |d|.
    std::int64_t mlo = 0, mhi;
    if (d > 0) {
      if (i > La) mlo = (std::int64_t(i) - La + d - 1) / d;
      mhi = i / d;
    } else {
      mhi = i <= La ? (std::int64_t(La) - i) / -std::int64_t(d) : -1;
    }
    mhi = std::min<std::int64_t>(mhi, prevlast);
    double* out = next.at(i);

    if (r == 1) {
      // Scalar loop: the terms of m = mlo..mhi, t = i - d*m.
      double sum = 0.0;
      for (std::int64_t m = mlo; m <= mhi; ++m) sum = cb[m] * ab[std::int64_t(i) - d * m] + sum;
      out[0] = sum;
      continue;
    }
    // Matrix loop: entry (j, k) over rows j, columns k; inside, m increasing, then l increasing.
    for (std::size_t j = 0; j < r; ++j)
      for (std::size_t k = 0; k < r; ++k) {
        double sum = 0.0;
        for (std::int64_t m = mlo; m <= mhi; ++m) {
          const double* left = cb + std::size_t(m) * rr + j * r;             // c(m)[j][.]
          const double* right = ab + std::size_t(i - d * m) * rr + k;        // a(t)[.][k]
          for (std::size_t l = 0; l < r; ++l) sum = left[l] * right[l * r] + sum;
        }
        out[j * r + k] = sum;
      }
  }
}

void waveletsamples(const MatrixSequence& b, int Lb, const MatrixSequence& c, int clast, int G,
                    MatrixSequence& w, int last) {
  const std::size_t r = std::size_t(b.r);
  const std::size_t rr = r * r;
  const double* bb = b.at(0);
  const double* cb = c.at(0);
  for (int i = 0; i <= last; ++i) {
    // Region of p for index i. Where i - clast is positive and no multiple of G, lo admits one
    // p with i - G*p above clast, whose c entry is 0.0; that term stays in the sum.
    int lo = (i - clast) / G;
    if (lo <= 0) lo = 0;
    int hi = i / G;
    if (hi >= Lb) hi = Lb;
    double* out = w.at(i);
    // Column 0 only, row j: p increasing, then l increasing.
    for (std::size_t j = 0; j < r; ++j) {
      double sum = 0.0;
      for (int p = lo; p <= hi; ++p) {
        const double* left = bb + std::size_t(p) * rr + j * r;              // b(p)[j][.]
        const double* right = cb + std::size_t(i - G * p) * rr;             // c(i - G*p)[.][0]
        for (std::size_t l = 0; l < r; ++l) sum = left[l] * right[l * r] + sum;
      }
      out[j * r] = sum;
    }
  }
}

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
    std::printf("interation=%d, size of data=[%d  %d]\n", q, 0, run.N[std::size_t(q)]);
}

void runcascade(LineRun& run) {
  const int n = run.n, r = run.r, La = run.a.length;
  const int top = run.N[std::size_t(n)];

  // Working sequences: c, cnext and w over 0..N[n], all three known to fit before the first.
  if (!textio::fitsinmemory(3 * sequencebytes(std::int64_t(top) + 1, r))) {
    failrun(1, "Could not allocate memery!\n");
  }
  run.c = allocmatrixsequence(0, top, r);
  run.cnext = allocmatrixsequence(0, top, r);
  run.w = allocmatrixsequence(0, top, r);

  // Start: c(i) = a(i) for i in 0..La; c stays 0.0 above La.
  std::memcpy(run.c.at(0), run.a.coef.at(0), (std::size_t(La) + 1) * run.a.coef.stride * sizeof(double));
  std::fputs("Starting calculate subdivision data.\n", stdout);

  // Levels 2..n-1. Each writes 0..N[q] of the sequence that held level q-2 (N[q-2] <= N[q]), so
  // above N[q] everything stays 0.0; the exchange moves the handles only.
  for (int q = 2; q <= n - 1; ++q) {
    std::printf("Calculating subdivision level=%d...\n", q);
    subdivisionlevel(run.c, run.N[std::size_t(q) - 1], run.a.coef, La, run.d, run.cnext, run.N[std::size_t(q)]);
    std::swap(run.c, run.cnext);
  }

  // Wavelet samples at level n from level n-1 (the copy of a when n = 2).
  waveletsamples(run.b.coef, run.b.length, run.c, run.N[std::size_t(n) - 1], run.G, run.w, top);
  std::fputs("Finishing calculation and starting output data, wait...\n", stdout);
}
