#include "numreader.h"

#include <cerrno>
#include <climits>
#include <cmath>

namespace textio {

NumRead readint(std::FILE* f, int& v) {
  long long wide = 0;
  errno = 0;
  int got = std::fscanf(f, "%lld", &wide);
  if (got == EOF) return std::ferror(f) ? NumRead::bad : NumRead::end;
  if (got != 1) return NumRead::bad;
  if (errno == ERANGE || wide < INT_MIN || wide > INT_MAX) return NumRead::range;
  v = int(wide);
  return NumRead::ok;
}

NumRead readreal(std::FILE* f, double& v) {
  double x = 0.0;
  errno = 0;
  int got = std::fscanf(f, "%lf", &x);
  if (got == EOF) return std::ferror(f) ? NumRead::bad : NumRead::end;
  if (got != 1) return NumRead::bad;
  // Underflow to a subnormal or zero reads as scanf gives it; overflow is a typing error.
  if (errno == ERANGE && std::isinf(x)) return NumRead::range;
  v = x;
  return NumRead::ok;
}

const char* describe(NumRead what) {
  switch (what) {
    case NumRead::ok: return "a number";
    case NumRead::end: return "the file ends";
    case NumRead::bad: return "text that is not a number";
    case NumRead::range: return "a number out of range";
  }
  return "";
}

}  // namespace textio
