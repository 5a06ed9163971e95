// A data file written through one large buffer, with every write and the close checked.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "memory/storage.h"

namespace textio {

struct RunContext;

// A file that is not finished when its OutFile goes away (a run unwound by a failed allocation)
// is incomplete and is discarded. A symbolic link to a regular file is written through, and
// what is removed is its target (the link stays, dangling): the bytes that are incomplete.
struct OutFile {
  int fd = -1;
  std::string path;
  std::string target;          // the regular file written: path, or what the link resolves to
  bool regular = false;        // a regular file is removed when writing it fails
  bool unfinished = false;     // open, or closed but not yet finished (see closeout)
  int slot = -1;               // its entry in the table an interrupt removes
  RunContext* run = nullptr;   // the run whose files it is among, from the open
  std::unique_ptr<char[]> buf;
  Booking booked;              // buf's bytes, against the run's memory budget
  std::size_t used = 0;
  int error = 0;               // first errno met while writing; later writes are skipped

  OutFile() = default;
  OutFile(OutFile&& o) noexcept;
  OutFile& operator=(OutFile&&) = delete;
  ~OutFile();
};

inline constexpr std::size_t outbufsize = std::size_t(1) << 20;
// A block of text at least this long goes to the file in one write of its own, not through
// the buffer: long enough that the system call costs nothing beside it.
inline constexpr std::size_t directwrite = std::size_t(64) << 10;

// Creates or truncates path for writing, as fopen(path, "w") does. False when it cannot. Its
// buffer is booked first: memoryfailure() before the file is created when it does not fit.
bool openout(OutFile& f, const char* path);

// Hands the full buffer to the file; called by the put routines when it is nearly full.
void flushout(OutFile& f);

inline void putbytes(OutFile& f, const char* text, std::size_t len) {
  while (len > 0) {
    if (f.used == outbufsize) flushout(f);
    std::size_t part = len < outbufsize - f.used ? len : outbufsize - f.used;
    std::memcpy(f.buf.get() + f.used, text, part);
    f.used += part;
    text += part;
    len -= part;
  }
}

// A long text handed to the file at once, after what is buffered.
void putblock(OutFile& f, const char* text, std::size_t len);

// Closes the file and removes it when it is a regular file not finished: for a file a failed run
// leaves incomplete.
void discardout(OutFile& f);

// Discards every file of the run (the calling thread's, or run) that is not finished: what a
// run that ends early does, so that it leaves no incomplete file.
void discardopenfiles();
void discardopenfiles(RunContext& run);

// Removes the regular files the run has finished as well: for a run that ends for want of
// memory, which leaves no data file at all.
void discardfinishedfiles();
void discardfinishedfiles(RunContext& run);

// One number as "%24.16f" followed by the separator text.
void putnumber(OutFile& f, double v, const char* sep, std::size_t seplen);

// Writes what is buffered and closes the file. On any failure since the open, a regular file
// is removed and false is returned; writefailure() then says why. With finished false the file
// is one of a group that is complete only together: it stays unfinished (removed by a failure
// or an interrupt) until finishout.
bool closeout(OutFile& f, bool finished = true);

// The closed file is complete: neither a failure nor an interrupt removes it now.
void finishout(OutFile& f);

// "Could not write <path>: <reason>".
std::string writefailure(const OutFile& f);

}  // namespace textio
