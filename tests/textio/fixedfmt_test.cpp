// putfixed24 against glibc's snprintf("%24.16f") over many millions of deterministic values.
#include "textio/fixedfmt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#ifndef FIXEDFMT_TEST_DIVISOR
#define FIXEDFMT_TEST_DIVISOR 1
#endif

namespace {

// Counts are for a Release build; sanitizer builds divide them.
std::uint64_t scaled(std::uint64_t n) {
  std::uint64_t s = n / FIXEDFMT_TEST_DIVISOR;
  return s > 0 ? s : 1;
}

std::uint64_t totalcompared = 0;

class TotalReport : public testing::Environment {
 public:
  void TearDown() override {
    if (totalcompared == 0) return;
    std::printf("[ fixedfmt ] %" PRIu64 " values compared with snprintf\n", totalcompared);
  }
};
testing::Environment* const totalreport = testing::AddGlobalTestEnvironment(new TotalReport);

// SplitMix64: a fixed seed gives the same values on every run.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  // Uniform in [0, 1) with 53 random bits.
  double unit() { return double(next() >> 11) * 0x1p-53; }
  double sign() { return (next() & 1) ? -1.0 : 1.0; }
};

// Formats one value both ways; a difference is described in *failure.
bool matches(double v, std::string* failure) {
  char want[textio::fixedmaxchars + 16];
  char got[textio::fixedmaxchars + 16];
  int n = std::snprintf(want, sizeof want, "%24.16f", v);
  char* end = textio::putfixed24(got, v);
  if (end - got == n && std::memcmp(got, want, std::size_t(n)) == 0) return true;
  char bits[40];
  std::snprintf(bits, sizeof bits, "%016" PRIx64, std::bit_cast<std::uint64_t>(v));
  *failure = std::string("bits ") + bits + ": want \"" + std::string(want, std::size_t(n)) +
             "\" got \"" + std::string(got, std::size_t(end - got)) + "\"";
  return false;
}

// Gathers the values of one test and compares them all on every core when it goes out of scope.
class Comparer {
 public:
  void check(double v) { values_.push_back(v); }
  // Also the neighbouring doubles on both sides.
  void around(double v, int steps) {
    check(v);
    double up = v, down = v;
    for (int i = 0; i < steps; ++i) {
      up = std::nextafter(up, HUGE_VAL);
      down = std::nextafter(down, -HUGE_VAL);
      check(up);
      check(down);
    }
  }
  ~Comparer() {
    struct Part {
      std::uint64_t bad = 0;
      std::string failures;
    };
    unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 32u));
    std::vector<Part> parts(threads);
    std::vector<std::thread> workers;
    std::size_t chunk = (values_.size() + threads - 1) / threads;
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        std::size_t first = std::min(values_.size(), t * chunk);
        std::size_t last = std::min(values_.size(), first + chunk);
        std::string failure;
        for (std::size_t i = first; i < last; ++i) {
          if (matches(values_[i], &failure)) continue;
          if (++parts[t].bad <= 10) parts[t].failures += "\n  " + failure;
        }
      });
    }
    for (std::thread& w : workers) w.join();
    std::uint64_t bad = 0;
    std::string failures;
    for (const Part& p : parts) {
      bad += p.bad;
      failures += p.failures;
    }
    totalcompared += values_.size();
    EXPECT_EQ(bad, 0u) << "of " << values_.size() << " values" << failures;
    std::printf("[ fixedfmt ] %zu values\n", values_.size());
  }

 private:
  std::vector<double> values_;
};

TEST(FixedFormat, ZerosInfinitiesNansAndExtremes) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Comparer c;
  for (double v : {0.0, -0.0, inf, -inf, nan, -nan, std::bit_cast<double>(0x7ff0000000000001ULL),
                   std::bit_cast<double>(0xfff8000000000123ULL), DBL_MAX, -DBL_MAX, DBL_MIN,
                   -DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_EPSILON, 1e-16, -1e-16, 5e-17, -5e-17,
                   -1e-17, -4.9e-300, 0.5, -0.5, 1.0, -1.0, 1e6, -1e6, 9.9999999999999995e-1}) {
    c.around(v, 3);
  }
  // The longest field fits the documented bound.
  char buf[400];
  EXPECT_LE(std::snprintf(buf, sizeof buf, "%24.16f", -DBL_MAX), textio::fixedmaxchars);
}

TEST(FixedFormat, RandomBitPatterns) {
  Random r{1};
  Comparer c;
  for (std::uint64_t i = scaled(1'500'000); i > 0; --i) c.check(std::bit_cast<double>(r.next()));
}

TEST(FixedFormat, SubnormalsAndTinyNegatives) {
  Random r{2};
  Comparer c;
  for (std::uint64_t i = scaled(300'000); i > 0; --i) {
    // Random subnormals, and tiny values of every exponent down to the subnormals.
    c.check(r.sign() * std::bit_cast<double>(r.next() & ((std::uint64_t(1) << 52) - 1)));
    c.check(-std::ldexp(1.0 + r.unit(), -int(54 + r.below(1020))));
  }
}

TEST(FixedFormat, ValuesTheToolsPrint) {
  Random r{3};
  Comparer c;
  for (std::uint64_t i = scaled(2'000'000); i > 0; --i) {
    c.check(r.sign() * r.unit() * 1e6);
    c.check(r.sign() * (r.unit() * 6.0 - 3.0));
    // Full mantissas at every exponent of the 128-bit path and just beyond it.
    c.check(r.sign() * std::ldexp(1.0 + r.unit(), int(r.below(150)) - 136));
  }
}

TEST(FixedFormat, DyadicValuesAndTies) {
  Random r{4};
  Comparer c;
  // Every odd k / 2^17 is a tie at the 17th decimal: all of them below 8 in magnitude.
  for (std::int64_t k = -(std::int64_t(1) << 20); k <= (std::int64_t(1) << 20); ++k) {
    c.check(std::ldexp(double(k), -17));
  }
  // k / 2^m for random k of every length up to 53 bits.
  for (int m = 0; m <= 60; ++m) {
    for (std::uint64_t i = scaled(40'000); i > 0; --i) {
      int bitsk = 1 + int(r.below(53));
      double k = double(r.next() >> (64 - bitsk));
      c.check(r.sign() * std::ldexp(k, -m));
    }
  }
  // Coordinates k / 2^10 as the grids print them.
  for (std::int64_t k = -(std::int64_t(1) << 19); k <= (std::int64_t(1) << 19); ++k) {
    c.check(std::ldexp(double(k), -10));
  }
}

TEST(FixedFormat, IntegersAndPowersOfTwo) {
  Random r{5};
  Comparer c;
  for (int k = -500'000; k <= 500'000; ++k) c.check(double(k));
  for (std::uint64_t i = scaled(500'000); i > 0; --i) {
    c.check(r.sign() * double(r.next() >> (11 + r.below(53))));
    c.check(r.sign() * double(r.next()));
  }
  for (int e = -1074; e <= 1023; ++e) {
    c.around(std::ldexp(1.0, e), 2);
    c.around(-std::ldexp(1.0, e), 2);
  }
}

// Values next to x.xxxxxxxxxxxxxxxx5, where the 16th decimal changes.
TEST(FixedFormat, NextToRoundingBoundaries) {
  Random r{6};
  Comparer c;
  static const std::uint64_t tens[] = {1ULL,
                                       10ULL,
                                       100ULL,
                                       1000ULL,
                                       10000ULL,
                                       100000ULL,
                                       1000000ULL,
                                       10000000ULL,
                                       100000000ULL,
                                       1000000000ULL,
                                       10000000000ULL,
                                       100000000000ULL,
                                       1000000000000ULL,
                                       10000000000000ULL,
                                       100000000000000ULL,
                                       1000000000000000ULL,
                                       10000000000000000ULL};
  for (std::uint64_t i = scaled(500'000); i > 0; --i) {
    std::uint64_t ip = r.below(10) < 7 ? 0 : r.below(1'000'000);
    std::uint64_t decimals = r.below(tens[16 - r.below(17)]);
    char text[64];
    std::snprintf(text, sizeof text, "%s%" PRIu64 ".%016" PRIu64 "5", (r.next() & 1) ? "-" : "", ip,
                  decimals);
    c.around(std::strtod(text, nullptr), 2);
  }
}

}  // namespace
