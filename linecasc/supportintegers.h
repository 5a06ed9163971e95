// The integers where a refinable function vector of a 1-D mask can be non-zero. For
// phi(x) = sum_k P_k phi(d x - k), k in low..high, the support of phi is the interval K with
// K = (K + [low, high]) / d:
//
//   d > 0:  K = [low / (d - 1), high / (d - 1)],
//   d < 0:  K = [(low - high D) / (D^2 - 1), (high - low D) / (D^2 - 1)],   D = |d|,
//
// and the integers of K, ceil of its low end to floor of its high end, are the points whose
// values phiatint --1d writes and linecasc reads. The range is empty (lo > hi) when K holds
// no integer.
#pragma once

#include <cstdint>

struct IntegerRange {
  std::int64_t lo = 0, hi = -1;
};

inline std::int64_t floordiv(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

inline std::int64_t ceildiv(std::int64_t a, std::int64_t b) { return -floordiv(-a, b); }

inline IntegerRange supportintegers(int low, int high, int d) {
  const std::int64_t D = d < 0 ? -std::int64_t(d) : d;
  if (d > 0) return {ceildiv(low, D - 1), floordiv(high, D - 1)};
  const std::int64_t den = D * D - 1;
  return {ceildiv(low - high * D, den), floordiv(high - low * D, den)};
}
