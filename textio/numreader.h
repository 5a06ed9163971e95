// Reading integers and values from text files as scanf "%d" and "%lf" read them, telling a
// number apart from the end of the file, text that is no number, a number out of range, and a
// read the system failed.
#pragma once

#include <cstdio>

namespace textio {

// failed: the system could not read the file (errno says why, as the read left it). A number
// the failure cut short is never given as read: after a failure nothing of the file is trusted.
enum class NumRead { ok, end, bad, range, failed };

// scanf "%d": white space, an optional sign, decimal digits. range: outside 32 bits.
NumRead readint(std::FILE* f, int& v);

// scanf "%lf": decimal or hexadecimal, exponents, inf and nan; a magnitude beyond the largest
// double reads as an infinity and one below the smallest as a subnormal or zero, as scanf
// reads them.
NumRead readreal(std::FILE* f, double& v);

// A command-line number: white space, an optional sign and the decimal digits that follow, up
// to the first other character ("2x" is 2, text without digits is 0), saturated to 32 bits.
int leadinginteger(const char* text);

// "the file ends", "text that is not a number", "a number out of range", "a read that failed".
const char* describe(NumRead what);

// The failure of a run whose input file could not be read (input, status -1): "Could not read
// PATH: REASON", the reason the system's text for error (EIO where error is 0).
[[noreturn]] void readfailure(const char* path, int error);

}  // namespace textio
