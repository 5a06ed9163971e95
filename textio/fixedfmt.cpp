// Exact fixed-point formatting with 16 decimals in a field of 24.
//
// A finite double is m * 2^e with m < 2^53. For -127 <= e <= 10 the value splits into an
// integer part below 2^63 and a fraction f / 2^k (k = -e); the 16 decimals are
// round(f * 10^16 / 2^k), where f * 10^16 < 2^(k + 54) fits in 128 bits for k < 64, and
// m * 10^16 < 2^107 for k >= 64. The remainder of the shift is exact, so ties are seen
// exactly and go to even, as glibc rounds. Larger magnitudes go through std::to_chars,
// which is exact as well.
#include "fixedfmt.h"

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

// Writes the 16 decimals of q < 10^16, leading zeros included, ending at end.
void putsixteen(char* end, uint64_t q) {
  for (int i = 0; i < 8; ++i) {
    unsigned two = unsigned(q % 100);
    q /= 100;
    end -= 2;
    end[0] = twodigits[2 * two];
    end[1] = twodigits[2 * two + 1];
  }
}

// Integer digits of ip, written backwards from end; returns the first digit.
char* putinteger(char* end, uint64_t ip) {
  do {
    *--end = char('0' + ip % 10);
    ip /= 10;
  } while (ip != 0);
  return end;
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
      uint64_t f = m & ((uint64_t(1) << k) - 1);
      q = roundshift(u128(f) * ten16, k);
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

  char text[40];
  char* end = text + sizeof text;
  putsixteen(end, q);
  char* point = end - 16 - 1;
  *point = '.';
  char* first = putinteger(point, ip);
  if (negative) *--first = '-';
  return padto24(out, first, int(end - first));
}

}  // namespace textio
