/*
 * Computes a complete run in memory and returns the console text and file contents a program
 * should produce. Masks become stacks of grids, a box is derived for each level, and level() is
 * applied repeatedly, first with the scaling mask and last with the wavelet mask, while two
 * equally large stacks swap roles as source and target. Cells outside a level's box keep older
 * values that later levels can read, so the stacks must not be cleared in between. The order of
 * additions and of appended text matters, because results are compared byte for byte.
 */
#include "tests/grid2d/reference.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "tests/common/runprogram.h"

namespace {

// A grid over an inclusive box of signed indices, with x choosing the row. For x in -2..1 there
// are four rows, and x = -2 is row 0.
struct RGrid {
  int rl = 0, rh = -1, cl = 0, ch = -1;
  std::vector<std::vector<double>> rows;
  RGrid(int a, int b, int c, int d) : rl(a), rh(b), cl(c), ch(d), rows(std::size_t(b - a + 1), std::vector<double>(std::size_t(d - c + 1), 0.0)) {}
  double& operator()(int x, int y) {
    // An index outside the box stops the process at once, so that a wrong read cannot turn into a
    // plausible expected value.
    if (x < rl || x > rh || y < cl || y > ch) {
      std::fprintf(stderr, "reference model: cell (%d, %d) outside its grid\n", x, y);
      std::abort();
    }
    return rows[std::size_t(x - rl)][std::size_t(y - cl)];
  }
};
using RStack = std::vector<RGrid>;

RStack makestack(int count, int a, int b, int c, int d) { return RStack(std::size_t(count), RGrid(a, b, c, d)); }

RStack fillmask(const RecordFile& f, int r) {
  RStack m = makestack(r * r, f.xlo, f.xhi, f.ylo, f.yhi);
  // Records hold offsets from the low ends, hence the added xlo and ylo. The factor works out to 1
  // and leaves values unchanged, a later record for the same cell replaces the earlier one, and
  // cells without a record stay 0.
  for (const Record& rec : f.records)
    for (int c = 0; c < r * r; ++c) m[std::size_t(c)](f.xlo + rec.i, f.ylo + rec.j) = rec.values[std::size_t(c)] * (2 * 1.0 / 2.0);
  return m;
}

int imax(int a, int b) { return a > b ? a : b; }
int imin(int a, int b) { return a < b ? a : b; }

// One level exactly as a cell-by-cell loop.
void level(RStack& dst, RStack& src, RStack& mask, const RecordFile& m, int r, int p, int xl, int xh, int yl,
           int yh, int pxl, int pxh, int pyl, int pyh) {
  // Only cells of the box xl..xh, yl..yh are written. The rest of dst keeps what an earlier level
  // left there.
  for (int x = xl; x <= xh; ++x)
    for (int y = yl; y <= yh; ++y)
      for (int c = 0; c < r; ++c) {
        // Floating-point addition depends on order, so the loops over k1, k2 and d and the form
        // product plus sum must stay as they are to give the same last bits.
        double sum = 0.0;
        // The division truncates toward zero, so the range can include a source cell just outside
        // the box. With x = 3, pxh = 0 and p = 2, 3 / 2 gives k1 = 1, which reads x = 1 and so an
        // older value.
        for (int k1 = imax(m.xlo, (x - pxh) / p); k1 <= imin(m.xhi, (x - pxl) / p); ++k1)
          for (int k2 = imax(m.ylo, (y - pyh) / p); k2 <= imin(m.yhi, (y - pyl) / p); ++k2)
            for (int d = 0; d < r; ++d) sum = mask[std::size_t(c * r + d)](k1, k2) * src[std::size_t(d)](x - p * k1, y - p * k2) + sum;
        dst[std::size_t(c)](x, y) = sum;
      }
}

std::string num(double v) { return format("%24.16f", v); }

}  // namespace

std::string recordfiletext(const RecordFile& f) {
  std::string s = format("%d %d %d %d\n", f.xlo, f.xhi, f.ylo, f.yhi);
  for (const Record& rec : f.records) {
    s += format("%d %d", rec.i, rec.j);
    for (double v : rec.values) s += format(" %.17g", v);
    s += "\n";
  }
  // Offsets are not negative, so -1 can mark the end of the records.
  return s + "-1\n";
}

RunOutput referencerun(const RunInput& in) {
  RunOutput res;
  std::string& o = res.out;
  int r = in.r, n = in.n;
  const RecordFile& K = in.scal;
  const RecordFile& W = in.wav;
  RStack P = fillmask(K, r);
  o += "finish reading the scaling mask for refinable function vector.\n";
  o += format("Scaling mask is supported on [%d,%d][%d,%d]\n", K.xlo, K.xhi, K.ylo, K.yhi);
  o += format("Wavelet mask is supported on [%d,%d][%d,%d]\n", W.xlo, W.xhi, W.ylo, W.yhi);
  RStack Q = fillmask(W, r);
  o += "finshing reading wavelet mask for the wavelet function vector.\n";

  // The support is half the sum of the two mask supports. Ends 0..3 and -1..2 give -0.5..2.5.
  double psixlo = (K.xlo / (2 - 1) + W.xlo) * 1.0 / 2, psixhi = (K.xhi / (2 - 1) + W.xhi) * 1.0 / 2;
  double psiylo = (K.ylo / (2 - 1) + W.ylo) * 1.0 / 2, psiyhi = (K.yhi / (2 - 1) + W.yhi) * 1.0 / 2;
  // Entry 0 is the box of the start values and is filled in further down.
  std::vector<int> xlo(std::size_t(n) + 1), xhi(xlo), ylo(xlo), yhi(xlo);
  int s = 2;
  for (int l = 1; l <= n; ++l) {
    // s is at least 2 and psixlo is a multiple of one half, so the product is whole and the cast
    // drops nothing.
    xlo[std::size_t(l)] = int(s * psixlo);
    xhi[std::size_t(l)] = int(s * psixhi);
    ylo[std::size_t(l)] = int(s * psiylo);
    yhi[std::size_t(l)] = int(s * psiyhi);
    s *= 2;
  }
  std::size_t N = std::size_t(n);
  // The margin of 16 holds the cells that truncated term ranges and the derivative's x + 1 and y +
  // 1 read beyond a box.
  RStack cur = makestack(r, xlo[N] - 16, xhi[N] + 16, ylo[N] - 16, yhi[N] + 16);
  RStack next = cur;

  int ratio = in.argc >= 5 ? in.ratio : 1;
  if (in.argc == 6) {
    const RecordFile& S = in.start;
    xlo[0] = S.xlo, xhi[0] = S.xhi, ylo[0] = S.ylo, yhi[0] = S.yhi;
    for (const Record& rec : S.records)
      for (int c = 0; c < r; ++c) cur[std::size_t(c)](S.xlo + rec.i, S.ylo + rec.j) = rec.values[std::size_t(c)];
  } else {
    if (in.argc == 4) o += "No downsampling of the computed data for output!\n";
    o += "Use the default values: phi(k)=delta_{k,0}[1,0,...,0]^T\n";
    xlo[0] = K.xlo, xhi[0] = K.xhi, ylo[0] = K.ylo, yhi[0] = K.yhi;
    if (!in.jet) cur[0](0, 0) = 1.0;
  }
  // Placed after both branches so that for gridjet it also overrides a value from the start file.
  if (in.jet) cur[0](0, 0) = 1.0;

  // For gridjet only the line break before each matrix row remains. Four cells with r = 2 give
  // eight breaks.
  auto echo = [&](RStack& M, const RecordFile& f, const char* head) {
    for (int k1 = f.xlo; k1 <= f.xhi; ++k1)
      for (int k2 = f.ylo; k2 <= f.yhi; ++k2) {
        if (!in.jet) o += format(head, k1, k2);
        for (int c = 0; c < r * r; ++c) {
          if (c % r == 0) o += "\n";
          if (!in.jet) o += format("%9.6f ", M[std::size_t(c)](k1, k2));
        }
        if (!in.jet) o += "\n";
      }
  };
  o += "The Mask for the refinable function vector is:\n";
  echo(P, K, "\nScaling Mask[%d %d]:");
  o += "\n\nThe Mask for the wavelet function vector is:\n";
  echo(Q, W, "\nWavelet Mask[%d %d]:");
  o += "WARNING: A similar normalization for the wavelet mask too!\n";
  o += "\nThe sum of the NORMALIZED scaling mask for the refinable function vector is:\n";
  for (int c = 0; c < r * r; ++c) {
    double sum = 0.0;
    for (int k1 = K.xlo; k1 <= K.xhi; ++k1)
      for (int k2 = K.ylo; k2 <= K.yhi; ++k2) sum = sum + P[std::size_t(c)](k1, k2);
    if (c % r == 0) o += "\n";
    o += format("%9.6f", sum);
  }
  o += "\nWARNING: Set sumofmask (default value=1) to make sure that\n";
  o += format("     the largest eigenvalue of the above matrix = %d!\n", 4);
  o += "\nThe sum of the refinable function vector at integer is\n";
  for (int c = 0; c < r; ++c) {
    // The sum runs over level 1's box, not the box of the start values, so start values outside it
    // are not counted.
    double sum = 0.0;
    for (int x = xlo[1]; x <= xhi[1]; ++x)
      for (int y = ylo[1]; y <= yhi[1]; ++y) sum = sum + cur[std::size_t(c)](x, y);
    o += format("%10.8f ", sum);
  }
  o += "\n";

  int p = 1;
  // At level l p is 2^(l-1). With n = 1 the loop is skipped and the wavelet mask acts directly on
  // the start values.
  for (int l = 1; l <= n - 1; ++l) {
    std::size_t L = std::size_t(l);
    level(next, cur, P, K, r, p, xlo[L], xhi[L], ylo[L], yhi[L], xlo[L - 1], xhi[L - 1], ylo[L - 1], yhi[L - 1]);
    std::swap(cur, next);
    p *= 2;
    o += format("Finishing the iteration step %d!\n", l);
  }
  o += "Finish computing data for the refinable function vector.\n";
  // No swap follows, so the final values are in next, and the output below reads them there.
  level(next, cur, Q, W, r, p, xlo[N], xhi[N], ylo[N], yhi[N], xlo[N - 1], xhi[N - 1], ylo[N - 1], yhi[N - 1]);
  o += "Finish computing data for wavelet function vector.\n";

  o += "Output data: x.dat, y.dat, mat1.dat, mat2.dat,...\n";
  p *= 2;
  // The remainder is compared with zero only, so negative x and negative ratios work. The ratio
  // itself must not be 0.
  auto sampledx = [&](int x) { return x % ratio == 0; };
  std::string xf, yf;
  if (in.jet) xf += num(psixlo) + "\n", yf += num(psiylo) + "\n";
  for (int x = xlo[N]; x <= xhi[N]; ++x)
    if (sampledx(x)) xf += num(double(x) / p) + "\n";
  for (int y = ylo[N]; y <= yhi[N]; ++y)
    if (sampledx(y)) yf += num(double(y) / p) + "\n";
  if (in.jet) xf += num(psixhi) + "\n", yf += num(psiyhi) + "\n";
  res.files["data/x.dat"] = xf;
  res.files["data/y.dat"] = yf;
  for (int c = 0; c < r; ++c) {
    std::string name = format("data/mat%c.dat", char(48 + c));
    std::string m;
    // Writes one zero per sampled column, and the caller passes the opening text because top and
    // bottom differ in spacing.
    auto border = [&](const char* first) {
      m += first;
      for (int x = xlo[N]; x <= xhi[N]; ++x)
        if (sampledx(x)) m += "0.0  ";
      m += " 0.0\n";
    };
    if (in.jet) border("0.0  ");
    for (int y = ylo[N]; y <= yhi[N]; ++y) {
      if (!sampledx(y)) continue;
      if (in.jet) m += "0.0 ";
      for (int x = xlo[N]; x <= xhi[N]; ++x)
        if (sampledx(x)) m += num(next[std::size_t(c)](x, y)) + "  ";
      m += in.jet ? " 0.0\n" : "\n";
    }
    if (in.jet) border("0.0 ");
    res.files[name] = m;
  }
  if (in.jet) return res;
  o += "Output derivative data: deriv1.dat, deriv2.dat,...\n";
  for (int c = 0; c < r; ++c) {
    std::string name = format("data/deriv%c.dat", char(48 + c));
    std::string m;
    RGrid& v = next[std::size_t(c)];
    for (int y = ylo[N]; y <= yhi[N]; ++y) {
      for (int x = xlo[N]; x <= xhi[N]; ++x) {
        // The mixed difference over one cell, scaled by p in both directions. Corner values 1,
        // 0.5, 0.5 and 0.25 give 0.25, and p = 4 makes that 4. The grouping fixes the rounding.
        double d = (((v(x + 1, y + 1) + v(x, y)) - v(x + 1, y)) - v(x, y + 1)) * p * p;
        if (sampledx(x) && sampledx(y)) m += num(d) + "  ";
      }
      if (sampledx(y)) m += "\n";
    }
    res.files[name] = m;
  }
  return res;
}
