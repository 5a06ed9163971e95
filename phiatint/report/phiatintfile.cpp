#include "phiatint/report/phiatintfile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

#include "textio/unfinished.h"

namespace phiatint {

std::string phiatinttext(const IntPoints& pts, const Eigen::VectorXd& v, int dims) {
  const Box& b = pts.box;
  char field[64];
  if (dims == 1)
    std::snprintf(field, sizeof field, "%d %d\n", b.xlo, b.xhi);
  else
    std::snprintf(field, sizeof field, "%d %d %d %d\n", b.xlo, b.xhi, b.ylo, b.yhi);
  std::string text = field;
  // 64-bit counters: the 1-D range may end at INT_MAX.
  for (std::int64_t x = b.xlo; x <= b.xhi; ++x)
    for (std::int64_t y = b.ylo; y <= b.yhi; ++y) {
      bool any = false;
      for (int c = 0; c < pts.r; ++c) any = any || v(pts.unknown(int(x), int(y), c)) != 0.0;
      if (!any) continue;
      if (dims == 1)
        std::snprintf(field, sizeof field, "%lld", (long long)(x - b.xlo));
      else
        std::snprintf(field, sizeof field, "%lld %lld", (long long)(x - b.xlo), (long long)(y - b.ylo));
      text += field;
      for (int c = 0; c < pts.r; ++c) {
        const double value = v(pts.unknown(int(x), int(y), c));
        std::snprintf(field, sizeof field, " %.17g", value == 0.0 ? 0.0 : value);  // no "-0"
        text += field;
      }
      text += "\n";
    }
  text += "-1\n";
  return text;
}

bool writephiatint(const char* path, const std::string& text, std::string& why) {
  std::FILE* f = path ? std::fopen(path, "w") : stdout;
  if (f == nullptr) {
    why = std::string("cannot open ") + path + " for writing: " + std::strerror(errno);
    return false;
  }
  // Until it is closed whole, an interrupt removes the file: a file cut at a record boundary
  // would read as a valid smaller one.
  struct stat st;
  const int slot = path && ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) ? textio::markunfinished(path) : -1;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  int err = ok ? 0 : errno;
  if (path) {
    if (std::fclose(f) != 0 && ok) {
      ok = false;
      err = errno;
    }
  } else if (std::fflush(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    why = std::string("could not write ") + (path ? path : "standard output") + ": " + std::strerror(err);
    // Only a regular file is removed: a device or a pipe named as the output stays.
    if (path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode)) std::remove(path);
  }
  textio::markfinished(slot);
  return ok;
}

}  // namespace phiatint
