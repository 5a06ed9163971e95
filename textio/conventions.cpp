// --help and --version for every program. The usage texts are the ones each program prints
// for a wrong argument count (a test holds them equal), under the name of the program asked;
// the descriptions are the README's table lines.
#include "conventions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "version.h"

namespace textio {

namespace {

struct Help {
  const char* program;
  const char* usage;        // as printed for a wrong argument count
  const char* description;  // the README's line for the program
};

constexpr Help helps[] = {
    {"gridcasc", "Usage: gridcasc scalingmask waveletmask multiplicity iteration ratio PhiatInt\n",
     "2-D, dilation 2 in each direction: cascade to level n - 1, one wavelet step to level n, writes "
     "coordinate, value and mixed-difference matrices under data/"},
    {"gridjet", "Usage: gridjet scalingmask waveletmask multiplicity iteration ratio PhiatInt\n",
     "the same run with the unit start value always at the origin, no mask echo, and framed files "
     "(support ends and a border of zeros) without difference files"},
    {"linecasc", "Usage: linecasc multi scalmask wavmask datafile iteration <dialtion>\n",
     "1-D, any integer dilation d (default 2): cascade to level n - 1, wavelet samples at level n, "
     "one data file of abscissae and components"},
    {"phiatint",
     "Usage: phiatint [--matrix a b c d] scalingmask multiplicity [output]\n"
     "       phiatint --1d scalmask multi [dilation [output]]\n"
     "  Computes the values of the refinable function vector at the integer points from the\n"
     "  2-D scaling mask and writes them as a PhiatInt file to output (standard output when\n"
     "  it is absent), with a report on the mask and the Sobolev exponent. With --1d: the\n"
     "  same for a 1-D mask with the dilation (default 2), the file for linecasc. With\n"
     "  --matrix: the 2-D dilation matrix [[a, b], [c, d]] (expanding) in place of 2I.\n",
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

// What --help prints: the usage text, the one-line description, where the manual is.
std::string helptext(const char* program) {
  const Help* h = helpof(program);
  if (!h) return "";
  return std::string(h->usage) + "\n" + program + ": " + h->description + "\n\nThe whole manual: man " + program +
         "\n";
}

}  // namespace

std::optional<int> answerconvention(const char* program, int argc, char** argv) {
  if (argc != 2) return std::nullopt;
  if (std::strcmp(argv[1], "--help") == 0) {
    return say(helptext(program).c_str());
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::string text = std::string(program) + " (multiwavelet) " + projectversion + "\n";
    return say(text.c_str());
  }
  return std::nullopt;
}

}  // namespace textio
