#include "outfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixedfmt.h"

namespace textio {

bool openout(OutFile& f, const char* path) {
  f.fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (f.fd < 0) return false;
  struct stat st;
  f.regular = ::fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode);
  f.path = path;
  f.buf.reset(new char[outbufsize]);
  f.used = 0;
  f.error = 0;
  return true;
}

namespace {

// Hands len bytes to the file, unless a write has failed before.
void writeall(OutFile& f, const char* p, std::size_t left) {
  while (left > 0 && f.error == 0) {
    ssize_t n = ::write(f.fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      f.error = errno;
    } else if (n == 0) {
      f.error = EIO;
    } else {
      p += n;
      left -= std::size_t(n);
    }
  }
}

}  // namespace

void flushout(OutFile& f) {
  std::size_t used = f.used;
  f.used = 0;
  writeall(f, f.buf.get(), used);
}

void putblock(OutFile& f, const char* text, std::size_t len) {
  if (len <= outbufsize - f.used) {
    std::memcpy(f.buf.get() + f.used, text, len);
    f.used += len;
    return;
  }
  flushout(f);
  writeall(f, text, len);
}

void putnumber(OutFile& f, double v, const char* sep, std::size_t seplen) {
  if (f.used + fixedmaxchars + seplen > outbufsize) flushout(f);
  char* out = putfixed24(f.buf.get() + f.used, v);
  for (std::size_t i = 0; i < seplen; ++i) *out++ = sep[i];
  f.used = std::size_t(out - f.buf.get());
}

bool closeout(OutFile& f) {
  flushout(f);
  if (::close(f.fd) != 0 && f.error == 0 && errno != EINTR) f.error = errno;
  f.fd = -1;
  f.buf.reset();
  if (f.error != 0 && f.regular) ::unlink(f.path.c_str());
  return f.error == 0;
}

std::string writefailure(const OutFile& f) {
  return "Could not write " + f.path + ": " + std::strerror(f.error);
}

}  // namespace textio
