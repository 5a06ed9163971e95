// Exact fixed-point formatting with 16 decimals in a field of 24.
//
// A finite double is m * 2^e with m < 2^53. For -127 <= e <= 10 the value splits into an
// integer part below 2^63 and a fraction f / 2^k (k = -e); the 16 decimals are
// round(f * 10^16 / 2^k), where f * 10^16 < 2^(k + 54) fits in 128 bits for k < 64, and
// m * 10^16 < 2^107 for k >= 64. The remainder of the shift is exact, so ties are seen
// exactly and go to even, as glibc rounds. Larger magnitudes go through std::to_chars,
// which is exact as well.
//
// For k < 64 the remainder lies in the low word of the product, so the shift and the rounding
// need only 64-bit operations. The decimals are written eight at a time, all eight digits
// computed side by side in one 64-bit word; the field is blanked with one fixed-size store
// and the number written over its right end.
#include "textio/fixedfmt.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace textio {
namespace {

__extension__ typedef unsigned __int128 u128;

constexpr uint64_t ten16 = 10000000000000000ULL;

const char twodigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Right-aligns len characters of text in a 24-character field.
char* padto24(char* out, const char* text, int len) {
  int pad = 24 - len;
  for (int i = 0; i < pad; ++i) *out++ = ' ';
  std::memcpy(out, text, len);
  return out + len;
}

static_assert(std::endian::native == std::endian::little,
              "eightdigits puts the first digit in the lowest byte");

// The 8 digits of x < 10^8, leading zeros included, as the ASCII bytes of a little-endian word.
// The two halves of four digits go into 32-bit lanes, then pairs into 16-bit and single digits
// into 8-bit lanes, every lane at once: v / 100 as v * 5243 >> 19 for v < 10^4, and w / 10 as
// w * 103 >> 10 for w < 100, both exact there (checked for every x < 10^8).
inline uint64_t eightdigits(uint64_t x) {
  uint64_t z = x / 10000 | (x % 10000) << 32;
  uint64_t hundreds = ((z * 5243) >> 19) & 0x0000007F0000007FULL;
  z = hundreds | (z - hundreds * 100) << 16;
  uint64_t tens = ((z * 103) >> 10) & 0x000F000F000F000FULL;
  z = tens | (z - tens * 10) << 8;
  return z | 0x3030303030303030ULL;
}

// Writes the 16 decimals of q < 10^16, leading zeros included.
inline void putsixteen(char* out, uint64_t q) {
  uint64_t first = eightdigits(q / 100000000), second = eightdigits(q % 100000000);
  std::memcpy(out, &first, 8);
  std::memcpy(out + 8, &second, 8);
}

// Number of decimal digits of ip.
inline int countdigits(uint64_t ip) {
  int n = 1;
  while (ip >= 100) {
    ip /= 100;
    n += 2;
  }
  return n + (ip >= 10);
}

// Writes the n digits of ip.
inline void putinteger(char* out, uint64_t ip, int n) {
  char* end = out + n;
  while (ip >= 100) {
    unsigned two = unsigned(ip % 100);
    ip /= 100;
    end -= 2;
    end[0] = twodigits[2 * two];
    end[1] = twodigits[2 * two + 1];
  }
  if (ip >= 10) {
    end[-2] = twodigits[2 * ip];
    end[-1] = twodigits[2 * ip + 1];
  } else {
    end[-1] = char('0' + ip);
  }
}

// Rounds num / 2^k to the nearest integer, ties to even (0 < k < 128).
uint64_t roundshift(u128 num, int k) {
  u128 q = num >> k;
  u128 rem = num - (q << k);
  u128 half = u128(1) << (k - 1);
  if (rem > half || (rem == half && (q & 1))) ++q;
  return uint64_t(q);
}

char* special(char* out, bool negative, const char* word) {
  char text[5];
  int len = 0;
  if (negative) text[len++] = '-';
  for (const char* w = word; *w; ++w) text[len++] = *w;
  return padto24(out, text, len);
}

char* slowpath(char* out, double v) {
  char text[fixedmaxchars + 8];
  auto res = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 16);
  return padto24(out, text, int(res.ptr - text));
}

}  // namespace

char* putfixed24(char* out, double v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  bool negative = bits >> 63;
  int expbits = int((bits >> 52) & 0x7ff);
  uint64_t m = bits & ((uint64_t(1) << 52) - 1);
  if (expbits == 0x7ff) return special(out, negative, m ? "nan" : "inf");
  int e;
  if (expbits == 0) {
    e = -1074;
  } else {
    m |= uint64_t(1) << 52;
    e = expbits - 1075;
  }

  uint64_t ip, q;
  if (e >= 0) {
    if (e > 10) return slowpath(out, v);
    ip = m << e;
    q = 0;
  } else {
    int k = -e;
    if (k < 64) {
      ip = m >> k;
      uint64_t mask = (uint64_t(1) << k) - 1;
      u128 num = u128(m & mask) * ten16;
      uint64_t lo = uint64_t(num), hi = uint64_t(num >> 64);
      q = lo >> k | hi << (64 - k);
      uint64_t rem = lo & mask, half = uint64_t(1) << (k - 1);
      // Half the remainders round up: no branch to mispredict.
      q += uint64_t(rem > half) | (uint64_t(rem == half) & q);
      if (q == ten16) {
        q = 0;
        ++ip;
      }
    } else {
      ip = 0;
      // m * 10^16 < 2^107: for k >= 108 the value is below half a unit of the 16th decimal.
      q = k >= 108 ? 0 : roundshift(u128(m) * ten16, k);
    }
  }

  // Sign, digits, point and 16 decimals, right-aligned in 24 when shorter.
  int ndigits = countdigits(ip);
  int len = int(negative) + ndigits + 17;
  std::memset(out, ' ', 24);
  char* p = len < 24 ? out + (24 - len) : out;
  *p = '-';
  p += negative;
  putinteger(p, ip, ndigits);
  p += ndigits;
  *p++ = '.';
  putsixteen(p, q);
  return p + 16;
}

}  // namespace textio
