// A data file written through one large buffer, with every write and the close checked.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace textio {

struct OutFile {
  int fd = -1;
  std::string path;
  bool regular = false;        // a regular file is removed when writing it fails
  std::unique_ptr<char[]> buf;
  std::size_t used = 0;
  int error = 0;               // first errno met while writing; later writes are skipped
};

inline constexpr std::size_t outbufsize = std::size_t(1) << 20;

// Creates or truncates path for writing, as fopen(path, "w") does. False when it cannot.
bool openout(OutFile& f, const char* path);

// Hands the full buffer to the file; called by the put routines when it is nearly full.
void flushout(OutFile& f);

inline void putbytes(OutFile& f, const char* text, std::size_t len) {
  while (len > 0) {
    if (f.used == outbufsize) flushout(f);
    std::size_t part = len < outbufsize - f.used ? len : outbufsize - f.used;
    for (std::size_t i = 0; i < part; ++i) f.buf[f.used + i] = text[i];
    f.used += part;
    text += part;
    len -= part;
  }
}

// A block of text formatted elsewhere: copied into the buffer when it fits there, else written
// straight after what the buffer holds, without a copy.
void putblock(OutFile& f, const char* text, std::size_t len);

// One number as "%24.16f" followed by the separator text.
void putnumber(OutFile& f, double v, const char* sep, std::size_t seplen);

// Writes what is buffered and closes the file. On any failure since the open, a regular file
// is removed and false is returned; message() then says why.
bool closeout(OutFile& f);

// "Could not write <path>: <reason>".
std::string writefailure(const OutFile& f);

}  // namespace textio
