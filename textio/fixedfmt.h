// Exact "%24.16f" formatting: the bytes glibc's printf writes, without printf.
#pragma once

namespace textio {

// The width of every number field of the data files ("%24.16f"); a value wider than it (beyond
// 10^7 in magnitude) only adds.
inline constexpr int fieldwidth = 24;

// Longest field: sign, 309 integer digits of DBL_MAX, the point and 16 decimals.
inline constexpr int fixedmaxchars = 330;

// Writes v as printf("%24.16f", v) does (correctly rounded, ties to even, "-" for a set sign
// bit, "inf"/"nan" right-aligned) and returns the end of the written text. No terminator.
char* putfixed24(char* out, double v);

}  // namespace textio
