#include "outfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "fixedfmt.h"

namespace textio {
namespace {

// The files of the run that are open: a run that ends early leaves none of them behind.
std::vector<OutFile*>& openfiles() {
  static std::vector<OutFile*> files;
  return files;
}

void forget(OutFile& f) {
  std::vector<OutFile*>& files = openfiles();
  files.erase(std::remove(files.begin(), files.end(), &f), files.end());
}

}  // namespace

OutFile::OutFile(OutFile&& o) noexcept
    : fd(o.fd), path(std::move(o.path)), regular(o.regular), buf(std::move(o.buf)), used(o.used), error(o.error) {
  for (OutFile*& p : openfiles())
    if (p == &o) p = this;
  o.fd = -1;
}

OutFile::~OutFile() {
  if (fd >= 0) discardout(*this);
}

bool openout(OutFile& f, const char* path) {
  // Everything that can fail for want of memory comes before the file is created.
  f.path = path;
  f.buf.reset(new char[outbufsize]);
  openfiles().reserve(openfiles().size() + 1);
  f.fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (f.fd < 0) {
    f.buf.reset();
    return false;
  }
  struct stat st;
  f.regular = ::fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode);
  f.used = 0;
  f.error = 0;
  openfiles().push_back(&f);
  return true;
}

void discardopenfiles() {
  while (!openfiles().empty()) discardout(*openfiles().back());
}

namespace {

// Writes len bytes from p, through partial writes and interruptions; the first error stays in
// f.error and ends the writing.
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
  if (len < outbufsize / 4) {
    putbytes(f, text, len);
    return;
  }
  flushout(f);
  writeall(f, text, len);
}

void discardout(OutFile& f) {
  forget(f);
  if (f.fd < 0) return;
  ::close(f.fd);
  f.fd = -1;
  f.buf.reset();
  if (f.regular) ::unlink(f.path.c_str());
}

void putnumber(OutFile& f, double v, const char* sep, std::size_t seplen) {
  if (f.used + fixedmaxchars + seplen > outbufsize) flushout(f);
  char* out = putfixed24(f.buf.get() + f.used, v);
  for (std::size_t i = 0; i < seplen; ++i) *out++ = sep[i];
  f.used = std::size_t(out - f.buf.get());
}

bool closeout(OutFile& f) {
  forget(f);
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
