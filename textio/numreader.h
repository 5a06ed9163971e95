// Reading integers and values from text files as scanf "%d" and "%lf" read them, telling a
// number apart from the end of the file, text that is no number, and a number out of range.
#pragma once

#include <cstdio>

namespace textio {

enum class NumRead { ok, end, bad, range };

// scanf "%d": white space, an optional sign, decimal digits. range: outside 32 bits.
NumRead readint(std::FILE* f, int& v);

// scanf "%lf": decimal or hexadecimal, exponents, inf and nan; a magnitude beyond the largest
// double reads as an infinity and one below the smallest as a subnormal or zero, as scanf
// reads them.
NumRead readreal(std::FILE* f, double& v);

// A command-line number: white space, an optional sign and the decimal digits that follow, up
// to the first other character ("2x" is 2, text without digits is 0), saturated to 32 bits.
int leadinginteger(const char* text);

// "the file ends", "text that is not a number", "a number out of range".
const char* describe(NumRead what);

}  // namespace textio
