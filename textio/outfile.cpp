#include "textio/outfile.h"

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "program/runcontext.h"
#include "textio/fixedfmt.h"
#include "textio/unfinished.h"

namespace textio {
namespace {

// The files of the run that are not finished (a run that ends early leaves none of them behind),
// and the regular files it has finished, by the path removed: in the run's context.

void releasebuffer(OutFile& f) {
  f.buf.reset();
  f.booked = Booking();
}

void forget(OutFile& f) {
  if (!f.run) return;
  std::vector<OutFile*>& files = f.run->openfiles;
  files.erase(std::remove(files.begin(), files.end(), &f), files.end());
}

}  // namespace

OutFile::OutFile(OutFile&& o) noexcept
    : fd(o.fd), path(std::move(o.path)), target(std::move(o.target)), regular(o.regular),
      unfinished(o.unfinished), slot(o.slot), run(o.run), buf(std::move(o.buf)), booked(std::move(o.booked)),
      used(o.used), error(o.error) {
  if (run)
    for (OutFile*& p : run->openfiles)
      if (p == &o) p = this;
  o.fd = -1;
  o.unfinished = false;
  o.slot = -1;
}

OutFile::~OutFile() {
  if (unfinished) discardout(*this);
}

namespace {

// The regular file that path names: itself, or the end of its symbolic links.
std::string regulartarget(const char* path) {
  struct stat st;
  if (::lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path, nullptr);
  if (real == nullptr) return path;
  std::string t = real;
  std::free(real);
  return t;
}

// Removes the file, once, and takes it out of the interrupt's table.
void removefile(OutFile& f) {
  if (f.regular) ::unlink(f.target.c_str());
  markfinished(f.slot);
  f.slot = -1;
}

void finish(OutFile& f) {
  forget(f);
  // Once each: a process that runs many runs (a harness) writes the same names again.
  std::vector<std::string>& done = f.run->finishedfiles;
  if (f.regular && std::find(done.begin(), done.end(), f.target) == done.end()) done.push_back(f.target);
  markfinished(f.slot);
  f.slot = -1;
  f.unfinished = false;
}

}  // namespace

bool openout(OutFile& f, const char* path) {
  // Everything that can fail for want of memory comes before the file is created.
  f.path = path;
  f.run = &thisrun();
  f.booked = Booking(double(outbufsize));
  f.buf.reset(new char[outbufsize]);
  f.run->openfiles.reserve(f.run->openfiles.size() + 1);
  f.fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (f.fd < 0) {
    releasebuffer(f);
    return false;
  }
  struct stat st;
  f.regular = ::fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode);
  f.target = f.regular ? regulartarget(path) : path;
  f.used = 0;
  f.error = 0;
  f.unfinished = true;
  f.slot = f.regular ? markunfinished(f.target.c_str()) : -1;
  f.run->openfiles.push_back(&f);
  return true;
}

void discardopenfiles(RunContext& run) {
  while (!run.openfiles.empty()) discardout(*run.openfiles.back());
}

void discardfinishedfiles(RunContext& run) {
  discardopenfiles(run);
  for (const std::string& path : run.finishedfiles) ::unlink(path.c_str());
  run.finishedfiles.clear();
}

void discardopenfiles() { discardopenfiles(thisrun()); }

void discardfinishedfiles() { discardfinishedfiles(thisrun()); }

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
  if (len < directwrite) {
    putbytes(f, text, len);
    return;
  }
  flushout(f);
  writeall(f, text, len);
}

void discardout(OutFile& f) {
  forget(f);
  if (!f.unfinished) return;
  f.unfinished = false;
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  releasebuffer(f);
  removefile(f);
}

void putnumber(OutFile& f, double v, const char* sep, std::size_t seplen) {
  if (f.used + fixedmaxchars + seplen > outbufsize) flushout(f);
  char* out = putfixed24(f.buf.get() + f.used, v);
  for (std::size_t i = 0; i < seplen; ++i) *out++ = sep[i];
  f.used = std::size_t(out - f.buf.get());
}

bool closeout(OutFile& f, bool finished) {
  flushout(f);
  if (::close(f.fd) != 0 && f.error == 0 && errno != EINTR) f.error = errno;
  f.fd = -1;
  releasebuffer(f);
  if (f.error != 0) {
    discardout(f);
    return false;
  }
  if (finished) finish(f);
  return true;
}

void finishout(OutFile& f) {
  if (f.fd < 0 && f.unfinished) finish(f);
}

std::string writefailure(const OutFile& f) {
  return "Could not write " + f.path + ": " + std::strerror(f.error);
}

}  // namespace textio
