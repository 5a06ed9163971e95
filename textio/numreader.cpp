/*
 * Turns the results of fscanf and strtoll into distinct outcomes, so that a caller can tell a bad
 * token from the end of the file or a failed read. Both readers set their output only when they
 * return ok; describe words an outcome and readfailure throws a RunError.
 */
#include "textio/numreader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "program/runerror.h"

namespace textio {

NumRead readint(std::FILE* f, int& v) {
  long long wide = 0;
  errno = 0;
  int got = std::fscanf(f, "%lld", &wide);
  // Tested before got, because a read error can also make fscanf return EOF and would then pass
  // for the end of the file.
  if (std::ferror(f)) return NumRead::failed;
  if (got == EOF) return NumRead::end;
  if (got != 1) return NumRead::bad;
  if (errno == ERANGE || wide < INT_MIN || wide > INT_MAX) return NumRead::range;
  v = int(wide);
  return NumRead::ok;
}

NumRead readreal(std::FILE* f, double& v) {
  double x = 0.0;
  errno = 0;
  int got = std::fscanf(f, "%lf", &x);
  if (std::ferror(f)) return NumRead::failed;
  if (got == EOF) return NumRead::end;
  if (got != 1) return NumRead::bad;
  // As scanf gives it: underflow to a subnormal or zero, overflow to an infinity.
  v = x;
  return NumRead::ok;
}

int leadinginteger(const char* text) {
  long long v = std::strtoll(text, nullptr, 10);
  // strtoll itself saturates at the ends of long long, so even a longer run of digits ends at
  // INT_MAX or INT_MIN here.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}

const char* describe(NumRead what) {
  switch (what) {
    case NumRead::ok: return "a number";
    case NumRead::end: return "the file ends";
    case NumRead::bad: return "text that is not a number";
    case NumRead::range: return "a number out of range";
    case NumRead::failed: return "a read that failed";
  }
  return "";
}

void readfailure(const char* path, int error) {
  throw RunError(-1, Kind::input, "Could not read " + std::string(path) + ": " + std::strerror(error ? error : EIO));
}

}  // namespace textio
