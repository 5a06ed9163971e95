// A data file written through one large buffer, with every write and the close checked.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace textio {

// A file that is still open when its OutFile goes away (a run unwound by a failed allocation)
// is incomplete and is discarded.
struct OutFile {
  int fd = -1;
  std::string path;
  bool regular = false;        // a regular file is removed when writing it fails
  std::unique_ptr<char[]> buf;
  std::size_t used = 0;
  int error = 0;               // first errno met while writing; later writes are skipped

  OutFile() = default;
  OutFile(OutFile&& o) noexcept;
  OutFile& operator=(OutFile&&) = delete;
  ~OutFile();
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
    std::memcpy(f.buf.get() + f.used, text, part);
    f.used += part;
    text += part;
    len -= part;
  }
}

// A long text handed to the file at once, after what is buffered.
void putblock(OutFile& f, const char* text, std::size_t len);

// Closes the file and removes it when it is a regular file: for a file a failed run leaves
// incomplete.
void discardout(OutFile& f);

// Discards every file that is still open: what a run that ends early does, so that it leaves no
// incomplete file.
void discardopenfiles();

// One number as "%24.16f" followed by the separator text.
void putnumber(OutFile& f, double v, const char* sep, std::size_t seplen);

// Writes what is buffered and closes the file. On any failure since the open, a regular file
// is removed and false is returned; message() then says why.
bool closeout(OutFile& f);

// "Could not write <path>: <reason>".
std::string writefailure(const OutFile& f);

}  // namespace textio
