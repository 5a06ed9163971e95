// --help and --version for every program. The usage text is the one each program prints for a
// wrong argument count, handed over by its main; the descriptions are the README's table lines.
#include "program/conventions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "program/version.h"

namespace textio {

namespace {

struct Help {
  const char* program;
  const char* description;  // the README's line for the program
};

constexpr Help helps[] = {
    {"gridcasc",
     "2-D, dilation 2 in each direction: cascade to level n - 1, one wavelet step to level n, writes "
     "coordinate, value and mixed-difference matrices under data/"},
    {"gridjet",
     "the same run with the unit start value always at the origin, no mask echo, and framed files "
     "(support ends and a border of zeros) without difference files"},
    {"linecasc",
     "1-D, any integer dilation d (default 2): cascade to level n - 1, wavelet samples at level n, "
     "one data file of abscissae and components"},
    {"phiatint",
     "the values of phi at the integer points of a scaling mask, written as a PhiatInt file, and a "
     "report on the mask: sum rules, Sobolev exponent, convergence of the cascade"},
};

const Help* helpof(const char* program) {
  for (const Help& h : helps)
    if (std::strcmp(h.program, program) == 0) return &h;
  return nullptr;
}

// Writes the text and flushes; a console that cannot take it is the programs' failure too.
int say(const char* text) {
  errno = 0;
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "Could not write standard output: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return 255;
  }
  return 0;
}

// What --help prints: the usage text under the name of the program asked (gridjet's names
// gridcasc for a wrong count), the one-line description, where the manual is.
std::string helptext(const char* program, const char* usage) {
  const Help* h = helpof(program);
  if (!h) return "";
  std::string text = usage;
  const std::string prefix = "Usage: ";
  const std::size_t name = text.find(' ', prefix.size());
  if (text.compare(0, prefix.size(), prefix) == 0 && name != std::string::npos)
    text.replace(prefix.size(), name - prefix.size(), program);
  return text + "\n\n" + program + ": " + h->description + "\n\nThe whole manual: man " + program + "\n";
}

}  // namespace

std::optional<int> answerconvention(const char* program, const char* usage, int argc, char** argv) {
  if (argc != 2) return std::nullopt;
  if (std::strcmp(argv[1], "--help") == 0) {
    return say(helptext(program, usage).c_str());
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::string text = std::string(program) + " (multiwavelet) " + projectversion + "\n";
    return say(text.c_str());
  }
  return std::nullopt;
}

}  // namespace textio
