// The sum rules of long scalar masks: the orthogonal Daubechies filters of N = 2..20 and
// filters of the same families with other roots of the same polynomial (as the symlets choose)
// have exactly N, whatever the rounding of their coefficients to double. The filters are made
// here by spectral factorisation: the roots y of sum_(k < N) C(N - 1 + k, k) y^k (Durand-Kerner
// in long double), z from y = (2 - z - 1/z) / 4, and P(z) = 2 ((1 + z)/2)^N prod (z - z_i) / norm.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "tests/common/runprogram.h"
#include "tests/phiatint/masks.h"

namespace {

using CL = std::complex<long double>;

// The roots of the polynomial with these coefficients (lowest power first), by Durand-Kerner.
std::vector<CL> roots(const std::vector<long double>& c) {
  const std::size_t n = c.size() - 1;
  std::vector<CL> z(n);
  for (std::size_t i = 0; i < n; ++i) z[i] = std::pow(CL(0.4L, 0.9L), (long double)i);
  auto value = [&](CL x) {
    CL v = c[n];
    for (std::size_t k = n; k-- > 0;) v = v * x + c[k];
    return v / c[n];
  };
  for (int it = 0; it < 5000; ++it) {
    long double change = 0;
    for (std::size_t i = 0; i < n; ++i) {
      CL den = 1;
      for (std::size_t j = 0; j < n; ++j)
        if (j != i) den *= z[i] - z[j];
      const CL step = value(z[i]) / den;
      z[i] -= step;
      change = std::max(change, std::abs(step));
    }
    if (change < 1e-17L) break;
  }
  return z;
}

// The filter of N vanishing moments with the roots inside the unit circle (Daubechies), or
// with every second root (by the real part of y) reflected outside (another phase).
std::vector<double> daubechies(int N, bool alternate) {
  std::vector<long double> c(static_cast<std::size_t>(N));
  for (int k = 0; k < N; ++k) {
    long double b = 1;
    for (int i = 1; i <= k; ++i) b = b * (N - 1 + i) / i;  // C(N - 1 + k, k)
    c[std::size_t(k)] = b;
  }
  std::vector<CL> ys = N > 1 ? roots(c) : std::vector<CL>{};
  std::sort(ys.begin(), ys.end(), [](CL a, CL b) { return a.real() < b.real() || (a.real() == b.real() && a.imag() < b.imag()); });
  std::vector<CL> p = {CL(1)};
  auto times = [&](CL a0, CL a1) {
    std::vector<CL> q(p.size() + 1, CL(0));
    for (std::size_t i = 0; i < p.size(); ++i) {
      q[i] += p[i] * a0;
      q[i + 1] += p[i] * a1;
    }
    p = q;
  };
  for (int i = 0; i < N; ++i) times(0.5L, 0.5L);
  int group = -1;
  long double last = -1e30L;
  for (const CL& y : ys) {
    if (std::fabs(y.real() - last) > 1e-9L) ++group, last = y.real();
    const CL b = 2.0L - 4.0L * y, disc = std::sqrt(b * b - 4.0L);
    CL z = (b + disc) / 2.0L;
    if ((std::abs(z) < 1) == (alternate && group % 2 == 1)) z = (b - disc) / 2.0L;
    times(-z, CL(1));
  }
  long double sum = 0;
  for (const CL& x : p) sum += x.real();
  std::vector<double> out;
  for (const CL& x : p) out.push_back(double(2 * x.real() / sum));
  return out;
}

std::string sumrulesline(const std::vector<double>& mask, int lo = 0) {
  TempDir dir;
  writefile(dir.file("mask.txt"), masktext(scalar1(lo, mask)));
  ProgramResult run = runprogram(PHIATINT, {"--1d", "mask.txt", "1"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::size_t at = run.out.find("Sum rules");
  return at == std::string::npos ? "" : run.out.substr(at, run.out.find(':', at) - at);
}

TEST(SumRules, FamiliesCountedRight) {
  for (int N = 2; N <= 20; ++N)
    for (bool alternate : {false, true}) {
      if (alternate && N < 4) continue;
      const std::vector<double> h = daubechies(N, alternate);
      ASSERT_EQ(h.size(), std::size_t(2 * N));
      EXPECT_EQ(sumrulesline(h), "Sum rules of order " + std::to_string(N))
          << (alternate ? "other roots, N = " : "db") << N;
    }
}

// Symlets and Coiflets, summing to 2, made by tests/phiatint/families_reference.py in mpmath at 60
// digits and rounded to double: symN by spectral factorisation of the Daubechies polynomial with
// the least asymmetric choice of roots (N sum rules); coifN the orthogonal filter on -2N..4N-1
// with 2N vanishing moments of the wavelet and of the scaling function beyond the zeroth (2N sum
// rules). Their moments of the orders below vanish to 6e-17 of the sums over magnitudes and the
// next is above 1e-3 of it.
TEST(SumRules, SymletsAndCoifletsCountedRight) {
  struct {
    const char* name;
    int lo, order;
    std::vector<double> h;
  } table[] = {
      {"sym8", 0, 8,
       {-0.0047834585114983645, -0.0007666908962325259, 0.044823623043666237, 0.010758611750563337,
        -0.20264865528629269, -0.086653615405854895, 0.68074534718973656, 1.0991066305367427,
        0.51539867037427345, -0.073462508761003603, -0.038493521263406771, 0.069490465911352939,
        0.0053863887537654257, -0.021145686528379542, -0.00042839430024390783, 0.0026727933928116102}},
      {"sym20", 0, 20,
       {-8.9507401335091377e-07, -4.6056730458248154e-07, 1.7376799523483333e-05, 6.3999134649683679e-06,
        -0.00016601641829724553, -3.7640072264778843e-05, 0.0010572814173083549, 0.00017740024648033885,
        -0.0049096514066802668, -0.00086426322337411336, 0.017192652188383201, 0.0027415902650642756,
        -0.050025452588796156, -0.0096784561385341358, 0.12575140048779618, 0.051266587480508441,
        -0.22709200744938321, -0.072249827459267946, 0.66749674539832404, 1.0623045180933255,
        0.57393233265600541, -0.042170955879118198, -0.11171487394620427, 0.036174662993110264,
        0.011487979711866877, -0.044730778981371282, -0.0046865020567989401, 0.024047356743979269,
        0.0020125494444154938, -0.0093431232380980309, -0.00043170683693404297, 0.0029542846480432208,
        0.00010204952606966949, -0.00069965541941958596, -2.7271868299441984e-05, 0.00011303763516875996,
        4.2789379816742427e-06, -1.1199668314034568e-05, -2.6892226744550896e-07, 5.2262792171078298e-07}},
      {"coif3", -6, 6,
       {-0.0053648373418441371, 0.01100625341566277, 0.033167120958340693, -0.09301552895745395,
        -0.086441527120423828, 0.57300667054729493, 1.1225705137406601, 0.60596714354564829,
        -0.10154028150977773, -0.11639250152317106, 0.048868188642333915, 0.022458481924075731,
        -0.012739202022097646, -0.0036409178311324845, 0.0015804102019151879, 0.00065933034758636601,
        -0.0001003855491065533, -4.8931468510616265e-05}},
      {"coif7", -14, 14,
       {-5.1759166598927905e-08, 1.1522242816587662e-07, 1.683015182162844e-05, -3.7668616441601072e-05,
        -0.00023319890561732039, 0.00058556835376992477, 0.0015272792717348257, -0.0044996080102661555,
        -0.0061978444261788068, 0.023138585145470705, 0.017384611441666635, -0.096934782488264079,
        -0.035670304203502617, 0.52826282581175521, 1.0552931841048139, 0.71436264847815756,
        -0.065952298543645288, -0.24335738317760697, 0.06109042811232096, 0.11338807697522084,
        -0.044051659201038151, -0.047739251837531187, 0.024660475733113571, 0.016568809732428885,
        -0.010651575597270696, -0.0046192530640658197, 0.0035288392061649273, 0.0010701574828773206,
        -0.00089899912834550994, -0.00023021391213743915, 0.00018036516390545736, 4.9755005737222113e-05,
        -2.9727720645964451e-05, -9.6942398357873816e-06, 4.0259926808396102e-06, 1.462506635530808e-06,
        -4.0562297370131987e-07, -1.6033161649692937e-07, 2.6797276176617232e-08, 1.1352801304065692e-08,
        -8.6711424935581276e-10, -3.8951714181982035e-10}},
  };
  for (const auto& t : table)
    EXPECT_EQ(sumrulesline(t.h, t.lo), "Sum rules of order " + std::to_string(t.order)) << t.name;
}

}  // namespace
