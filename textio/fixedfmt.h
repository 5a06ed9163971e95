// Exact "%24.16f" formatting: the bytes glibc's printf writes, without printf.
#pragma once

namespace textio {

// Longest field: sign, 309 integer digits of DBL_MAX, the point and 16 decimals.
inline constexpr int fixedmaxchars = 330;

// Writes v as printf("%24.16f", v) does (correctly rounded, ties to even, "-" for a set sign
// bit, "inf"/"nan" right-aligned) and returns the end of the written text. No terminator.
char* putfixed24(char* out, double v);

}  // namespace textio
