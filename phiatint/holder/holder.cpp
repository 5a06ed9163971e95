/*
 * Turns a one-dimensional mask into a bracket on the Hölder exponent and into a report line. The
 * matrices T_e are built on a window of blocks, restricted to the invariant space grown from the
 * k-th differences, and handed to jsrbracket, whose bounds become exponents through -log_d. A
 * stage that fails returns early with the failure text set and computed still false, so the order
 * of the checks decides which reason is reported. holderline then words the result, rounding the
 * ends of an open bracket outward.
 */
#include <cstdint>
#include "phiatint/holder/holder.h"
#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <limits>

#include "phiatint/holder/closure.h"
#include "phiatint/holder/jsr.h"
#include "phiatint/thresholds.h"

namespace phiatint {

namespace {

using Matrices = std::vector<Eigen::MatrixXd>;


// In 64 bits: the box may reach either end of the 32-bit range.
std::int64_t floordiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Like floordiv, needs b > 0: ceildiv(5, 2) = -floordiv(-5, 2) = -(-3) = 3.
std::int64_t ceildiv(std::int64_t a, std::int64_t b) { return -floordiv(-a, b); }

// T_e on the blocks j0 .. j0 + blocks - 1.
Matrices digitmatrices(const LatticeMask& P, std::int64_t j0, int blocks) {
  const int d = P.d, r = P.r, n = blocks * r;
  Matrices T;
  for (int e = 0; e < d; ++e) {
    Eigen::MatrixXd Te = Eigen::MatrixXd::Zero(n, n);
    for (int i = 0; i < blocks; ++i)
      for (int j = 0; j < blocks; ++j) {
        const std::int64_t k = std::int64_t(d) * (j0 + i) + e - (j0 + j);
        // A coefficient outside the box is zero, so its block keeps the zeros Te began with. The
        // test must precede the narrowing of k to int below.
        if (k < P.box.xlo || k > P.box.xhi) continue;
        const double* Pk = P.at(int(k), 0);
        for (int p = 0; p < r; ++p)
          for (int s = 0; s < r; ++s) Te(i * r + p, j * r + s) = Pk[p * r + s];
      }
    T.push_back(std::move(Te));
  }
  return T;
}

// The k-th difference stencils, one per component and starting block.
Eigen::MatrixXd differencestencils(int blocks, int r, int k) {
  // Needs blocks > k, which the caller's widening to k + 1 blocks ensures. For k = 2 each column
  // holds 1, -2, 1 in one component of three consecutive blocks.
  Eigen::MatrixXd S = Eigen::MatrixXd::Zero(blocks * r, (blocks - k) * r);
  for (int s = 0; s + k < blocks; ++s)
    for (int c = 0; c < r; ++c) {
      double binomial = 1;
      for (int m = 0; m <= k; ++m) {
        S((s + m) * r + c, s * r + c) = (m % 2 ? -1.0 : 1.0) * binomial;
        // C(k, m + 1) from C(k, m), multiplied before dividing so that the quotient is whole: for
        // k = 3 it runs 1, 3, 3, 1.
        binomial = binomial * (k - m) / (m + 1);
      }
    }
  return S;
}

double logbase(double x, int d) { return std::log(x) / std::log(double(d)); }

// Outward rounding to six decimals with no slack: the largest q / 1e6 at or below x, q an
// integer, from x * 1e6 formed exactly as p + err (err by fma); "%.6f" then prints q's digits.
double downward(double x) {
  const double p = x * 1e6, err = std::fma(x, 1e6, -p);
  double q = std::floor(p);
  // When the product rounded up onto an integer, floor alone would give a value above x; a
  // negative err shows this.
  if (q == p && err < 0) q -= 1;
  return q / 1e6;
}
double upward(double x) { return -downward(-x); }

std::string sixdecimals(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", x);
  return buf;
}

}  // namespace

Holder holderexponent(const LatticeMask& P, int sumrules, bool stableshifts) {
  Holder h;
  h.lowerboundonly = !stableshifts;
  if (P.dims != 1) {
    h.failure = "the Hölder exponent is computed for one-dimensional masks only";
    return h;
  }
  if (P.d < 0) {
    h.failure = "the Hölder exponent is not computed for a negative dilation";
    return h;
  }
  // Past this check d - 1 is at least 1, so the window's divisions are defined, and log d is
  // positive.
  if (P.d < 2) {
    h.failure = "the Hölder exponent needs a dilation of at least 2";
    return h;
  }
  if (sumrules < 1) {
    h.failure = "the mask satisfies no sum rule, so there are no differences to measure it by";
    return h;
  }
  const int d = P.d, r = P.r, k = sumrules;
  // For d = 2 and a box 0..3 this gives j0 = 0, j1 = 2, three blocks.
  const std::int64_t j0 = floordiv(P.box.xlo, d - 1), j1 = ceildiv(P.box.xhi, d - 1) - 1;
  // For d = 2, a box 0..1 and k = 1 the single block becomes two, j0 staying where it is.
  h.blocks = int(std::max<std::int64_t>(j1 - j0 + 1, k + 1));
  if (h.blocks * r - k > holdermaxdimension) {
    h.failure = "the restricted space would have dimension " + std::to_string(h.blocks * r - k) + ", more than " +
                std::to_string(holdermaxdimension);
    return h;
  }
  const Matrices T = digitmatrices(P, j0, h.blocks);
  double size = 0;
  // The largest Frobenius norm sets the scale of the rounding tolerances in both closure steps.
  for (const auto& Te : T) size = std::max(size, Te.norm());
  const Eigen::MatrixXd Q = invariantclosure(T, differencestencils(h.blocks, r, k), size);
  h.dimension = int(Q.cols());
  if (h.dimension != h.blocks * r - k) {
    h.failure = "the differences of order " + std::to_string(k) + " span an invariant space of dimension " +
                std::to_string(h.dimension) + ", not the window's " + std::to_string(h.blocks * r) + " less " +
                std::to_string(k);
    return h;
  }
  const Restriction restricted = restrictto(T, Q, size);
  if (!restricted.kept) {
    h.failure = "the differences do not span a space the T_e keep (rounding)";
    return h;
  }
  const Matrices& B = restricted.B;
  // Within rounding of 1 counts as 1: phi is not Hölder continuous there (the Haar box).
  const double atleastone = holderatleastone;
  const JsrBracket jsr = jsrbracket(B, atleastone);
  // Stored before the test below, so a result that fails there still carries its bounds.
  h.jsrlower = jsr.lower;
  h.jsrupper = jsr.upper;
  h.vertices = jsr.vertices;
  h.product = jsr.product;
  h.productlength = int(jsr.product.size());
  if (jsr.lower >= atleastone) {
    h.failure = "the joint spectral radius of the restricted T_e is at least 1 (" + sixdecimals(jsr.lower) +
                "), so it bounds no positive exponent";
    return h;
  }
  h.computed = true;
  const double floor = holderresolution * restricted.norm;
  if (jsr.upper <= floor) {
    h.lower = -logbase(floor, d);
    h.upper = std::numeric_limits<double>::infinity();
    h.note = "the joint spectral radius is below what double precision resolves";
    return h;
  }
  // A larger radius means a smaller exponent, so the ends swap: for d = 2, radii 0.5 to 0.6 give
  // exponents from about 0.737 to 1.
  h.lower = -logbase(jsr.upper, d);
  h.upper = jsr.lower > floor ? -logbase(jsr.lower, d) : std::numeric_limits<double>::infinity();
  if (!std::isfinite(h.upper)) h.note = "the products' spectral radii are below what double precision resolves";
  // Differences of order k measure smoothness up to k only: a bracket reaching k says the mask
  // has more sum rules than k (an order counted at its cap) and alpha is at least k.
  if (h.upper >= k - holdertolerance) {
    // With k = 2, a bracket 1.9 to 2.1 becomes at least 1.9, and 2.1 to 2.3 becomes at least 2.
    h.lower = std::min(h.lower, double(k));
    h.upper = std::numeric_limits<double>::infinity();
    h.note = "differences of order " + std::to_string(k) + " measure no further";
  }
  // An infinite upper end leaves this false, which lets holderline test exact first.
  h.exact = h.upper - h.lower <= holdertolerance;
  if (std::isfinite(h.upper) && h.upper - h.lower > widebracket)
    h.note = jsr.polytope ? "the invariant polytope's bound lies above every product's spectral radius found"
             : jsr.flat   ? "the polytope closed at " + std::to_string(jsr.vertices) +
                              " vertices in a flat subspace the T_e do not keep, and not again with the missing "
                              "directions within its work budget; the upper end is a norm of products"
                          : "no invariant polytope closed within " + std::to_string(jsr.vertices) +
                                " vertices; the upper end is a norm of products";
  return h;
}

std::string holderline(const Holder& h) {
  std::string line = "Hölder exponent: ";
  if (!h.computed) return line + "not computed (" + h.failure + ")";
  if (h.exact)
    line += sixdecimals(h.upper);
  else if (!std::isfinite(h.upper))
    line += "at least " + sixdecimals(downward(h.lower)) + " (" + h.note + ")";
  else
    line += "between " + sixdecimals(downward(h.lower)) + " and " + sixdecimals(upward(h.upper)) +
            (h.note.empty() ? "" : " (" + h.note + ")");
  // This also follows an exact value: without stable shifts the upper end limits only -log_d of
  // the joint spectral radius, not alpha.
  if (h.lowerboundonly) line += " (a lower bound: the shifts of phi are not stable)";
  return line;
}

void printholder(std::FILE* out, const Holder& h) { std::fprintf(out, "%s\n", holderline(h).c_str()); }

}  // namespace phiatint
