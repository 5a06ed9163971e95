// The sums of the subdivision cascade and the wavelet samples.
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
// index l of the right factor running fastest. Each value depends only on its own terms, so
// any range of indices can be computed on its own and gives the same doubles.
#include "linecasc/cascade.h"

#include "textio/termrange.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace linecasc {

namespace {

// sum + left * right, one term of a sum. Where both operands of a product or of the addition
// are nans, which one comes out (and so the sign written) depends on the order of the operands
// in the machine code; the data files have always carried the right factor's nan and the
// running sum's, so that choice is made here, whatever the compiler does. Every other value
// is the plain rounded product and sum.
inline double addterm(double sum, double left, double right) {
  const double product = std::isnan(right) ? right : left * right;
  return std::isnan(sum) ? sum : product + sum;
}

}  // namespace

void termrange(std::int64_t i, int La, int d, int prevlast, std::int64_t& mlo, std::int64_t& mhi) {
  // For d > 0: ceil((i - La) / d) <= m <= i / d; for d < 0, with i >= 0: m <= (La - i) / |d|.
  mlo = 0;
  if (d > 0) {
    if (i > La) mlo = (i - La + d - 1) / d;
    mhi = i / d;
  } else {
    mhi = i <= La ? (La - i) / -std::int64_t(d) : -1;
  }
  mhi = std::min<std::int64_t>(mhi, prevlast);
}

void subdivisionlevel(const MatrixSequence& prev, int prevlast, const MatrixSequence& a, int La, int d,
                      MatrixSequence& next, int first, int last) {
  const std::size_t r = std::size_t(a.r);
  const std::size_t rr = r * r;
  const double* ab = a.at(0);
  for (std::int64_t i = first; i <= last; ++i) {
    std::int64_t mlo, mhi;
    termrange(i, La, d, prevlast, mlo, mhi);
    double* out = next.at(int(i));
    if (mlo > mhi) {
      for (std::size_t e = 0; e < rr; ++e) out[e] = 0.0;
      continue;
    }
    const double* cb = prev.at(int(mlo));  // c(mlo); c(m) is rr * (m - mlo) further on

    if (r == 1) {
      double sum = 0.0;
      for (std::int64_t m = mlo; m <= mhi; ++m) sum = addterm(sum, cb[m - mlo], ab[i - d * m]);
      out[0] = sum;
      continue;
    }
    // Entry (j, k) over rows j, columns k; inside, m increasing, then l increasing.
    for (std::size_t j = 0; j < r; ++j)
      for (std::size_t k = 0; k < r; ++k) {
        double sum = 0.0;
        for (std::int64_t m = mlo; m <= mhi; ++m) {
          const double* left = cb + std::size_t(m - mlo) * rr + j * r;    // c(m)[j][.]
          const double* right = ab + std::size_t(i - d * m) * rr + k;     // a(t)[.][k]
          for (std::size_t l = 0; l < r; ++l) sum = addterm(sum, left[l], right[l * r]);
        }
        out[j * r + k] = sum;
      }
  }
}

void waveletblock(const MatrixSequence& b, int Lb, const std::vector<CursorColumn>& cursors, int clast, int G,
                  const double* zero, double* w, int first, int last) {
  const std::size_t r = std::size_t(b.r);
  const std::size_t rr = r * r;
  const double* bb = b.at(0);
  for (int i = first; i <= last; ++i) {
    // Where i - clast is positive and no multiple of G, lo admits one p with i - G*p above
    // clast, whose c entries are 0.0; that term stays in the sum.
    const TermRange range = ::termrange(0, Lb, i, 0, clast, G);
    const int lo = range.first, hi = range.last;
    double* out = w + std::size_t(i - first) * r;
    // Row j: p increasing, then l increasing.
    for (std::size_t j = 0; j < r; ++j) {
      double sum = 0.0;
      for (int p = lo; p <= hi; ++p) {
        const double* left = bb + std::size_t(p) * rr + j * r;  // b(p)[j][.]
        const int t = i - G * p;
        const CursorColumn& cursor = cursors[std::size_t(p)];
        const double* right = t <= clast ? cursor.values + std::size_t(t - cursor.first) * r : zero;  // c(t)[.][0]
        for (std::size_t l = 0; l < r; ++l) sum = addterm(sum, left[l], right[l]);
      }
      out[j] = sum;
    }
  }
}

}  // namespace linecasc
