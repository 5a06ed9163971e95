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

// One program's part of the --help text. The pointers are to string literals, so an entry owns
// nothing and stays valid for the whole process.
struct Help {
  // The key helpof compares with the name a main passes to answerconvention; the two must match
  // exactly, case included.
  const char* program;
  const char* description;  // the README's line for the program
  // Ends with its own line break, unlike description: helptext adds one more after it to leave a
  // blank line, and supplies the break after description itself.
  const char* synopsis;     // the arguments, the optional ones in brackets, each explained
};

// A program that answers --help needs an entry here. The limits quoted, such as 1 to 79 for the
// multiplicity, are plain text that nothing ties to the checks made elsewhere, so a changed limit
// must be changed here too.
constexpr Help helps[] = {
    {"gridcasc",
     "2-D, dilation 2 in each direction: cascade to level n - 1, one wavelet step to level n, writes "
     "coordinate, value and mixed-difference matrices under data/",
     "Synopsis: gridcasc scalingmask waveletmask multiplicity iteration [ratio [PhiatInt]]\n"
     "  scalingmask   the 2-D scaling mask file: the support k1lo k1hi k2lo k2hi, then records\n"
     "                i j v_0 ... v_{r*r-1}, the matrix at (k1lo + i, k2lo + j) row by row\n"
     "  waveletmask   the 2-D wavelet mask file, in the same format\n"
     "  multiplicity  r, the size of the coefficient matrices, 1 to 79\n"
     "  iteration     n, the finest level (grid step 2^-n), at least 1\n"
     "  ratio         only indices that are multiples of it are written (default 1)\n"
     "  PhiatInt      phi at the integer points, as phiatint writes them; without it the\n"
     "                cascade starts from component 0 = 1 at the origin, all else 0\n"
     "The files go to the directory data/ of the working directory, which must exist: x.dat,\n"
     "y.dat, mat<c>.dat and deriv<c>.dat. Bundled masks: examples/2d in the source tree.\n"},
    {"gridjet",
     "the same run with the unit start value always at the origin, no mask echo, and framed files "
     "(support ends and a border of zeros) without difference files",
     "Synopsis: gridjet scalingmask waveletmask multiplicity iteration [ratio [PhiatInt]]\n"
     "  scalingmask   the 2-D scaling mask file, as gridcasc reads it\n"
     "  waveletmask   the 2-D wavelet mask file, in the same format\n"
     "  multiplicity  r, the size of the coefficient matrices, 1 to 79\n"
     "  iteration     n, the finest level (grid step 2^-n), at least 1\n"
     "  ratio         only indices that are multiples of it are written (default 1)\n"
     "  PhiatInt      read as gridcasc reads it; the unit value at the origin is set all the same\n"
     "The files go to the directory data/ of the working directory, which must exist: x.dat,\n"
     "y.dat (the support's ends around the coordinates) and mat<c>.dat (a border of 0.0).\n"
     "Bundled masks: examples/2d in the source tree.\n"},
    {"linecasc",
     "1-D, any integer dilation d (default 2): cascade to level n - 1, wavelet samples at level n, "
     "one data file of abscissae and components",
     "Synopsis: linecasc multi scalmask wavmask datafile iteration [dilation [PhiatInt]]\n"
     "  multi         r, the size of the coefficient matrices, at least 1\n"
     "  scalmask      the 1-D scaling mask file: the support's lower and upper bounds, then the\n"
     "                r x r coefficients in order of increasing index, each row by row\n"
     "  wavmask       the 1-D wavelet mask file, in the same format\n"
     "  datafile      the data file written: one line per abscissa with the r components\n"
     "  iteration     n, the finest level, 2 to 999 (|d|^n within 32 bits)\n"
     "  dilation      d (default 2; |d| at least 2)\n"
     "  PhiatInt      phi at the integers, as phiatint --1d writes them (d > 0): then the file\n"
     "                holds psi's own values at j / d^n; without it the cascade's samples\n"
     "The data file's path is as given (data/ is not needed). Bundled masks: examples/1d in the\n"
     "source tree.\n"},
    {"phiatint",
     "the values of phi at the integer points of a scaling mask, written as a PhiatInt file, and a "
     "report on the mask: sum rules, Sobolev exponent, convergence of the cascade",
     "Synopsis: phiatint [--matrix a b c d] scalingmask multiplicity [output]\n"
     "          phiatint --1d scalmask multi [dilation [output]]\n"
     "  --matrix a b c d  the 2-D dilation matrix [[a, b], [c, d]], expanding, in place of 2I\n"
     "  scalingmask   a 2-D scaling mask file, as gridcasc reads it\n"
     "  multiplicity  r, the size of the coefficient matrices, 1 to 79\n"
     "  output        the PhiatInt file written (standard output when absent), for gridcasc,\n"
     "                or with --1d for linecasc\n"
     "  --1d          the analysis of a 1-D mask\n"
     "  scalmask      a 1-D scaling mask file, as linecasc reads it\n"
     "  multi         r for the 1-D mask\n"
     "  dilation      d for the 1-D mask (default 2)\n"
     "The report goes to standard output. Bundled masks: examples/1d and examples/2d in the\n"
     "source tree.\n"},
};

// A linear search by content, since the caller's pointer need not be the table's own literal. Null
// when no entry matches, which the caller has to test.
const Help* helpof(const char* program) {
  for (const Help& h : helps)
    if (std::strcmp(h.program, program) == 0) return &h;
  return nullptr;
}

// Writes the text and flushes; a console that cannot take it is the programs' failure too.
int say(const char* text) {
  // Cleared first, so that a value left by an earlier call is not reported as the reason below.
  errno = 0;
  // fputs may only fill the buffer, so a full device can show up first at the flush. ferror also
  // catches an error that an earlier write left on the stream.
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    // A failure that sets no errno, such as an old error flag found by ferror, is reported as EIO
    // rather than as success.
    std::fprintf(stderr, "Could not write standard output: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return 255;
  }
  return 0;
}

// What --help prints: the usage text under the name of the program asked (gridjet's names
// gridcasc for a wrong count), the synopsis with each argument, the one-line description,
// where the manual is.
std::string helptext(const char* program, const char* usage) {
  const Help* h = helpof(program);
  // h is dereferenced below, so a name without an entry must leave here.
  if (!h) return "";
  std::string text = usage;
  const std::string prefix = "Usage: ";
  // The end of the program's name: the first space after the prefix. In "Usage: gridcasc
  // scalingmask ..." the prefix has 7 characters and the space is at 15.
  const std::size_t name = text.find(' ', prefix.size());
  // The name is replaced only when the text begins with the prefix and a space follows the name;
  // any other usage text is printed as it came. For gridjet, the 15 - 7 = 8 characters of
  // "gridcasc" give way to "gridjet" and the arguments after them stay.
  if (text.compare(0, prefix.size(), prefix) == 0 && name != std::string::npos)
    text.replace(prefix.size(), name - prefix.size(), program);
  // The usage text comes without its last line break, so the first of these two ends its line and
  // the second leaves a blank one.
  return text + "\n\n" + h->synopsis + "\n" + program + ": " + h->description + "\n\nThe whole manual: man " +
         program + "\n";
}

}  // namespace

// Meant to be asked before the run's own argument handling. A result that holds 0 still means the
// run is over, so the caller must test whether there is a value, not whether it is nonzero.
std::optional<int> answerconvention(const char* program, const char* usage, int argc, char** argv) {
  // argc counts the program's name, so 2 means one argument. This test also keeps argv[1] from
  // being read when there is none.
  if (argc != 2) return std::nullopt;
  if (std::strcmp(argv[1], "--help") == 0) {
    // The temporary string lives until the end of the full expression, so the pointer stays valid
    // while say uses it.
    return say(helptext(program, usage).c_str());
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    // The first operand is made a std::string because two character pointers cannot be joined with
    // +.
    std::string text = std::string(program) + " (multiwavelet) " + projectversion + "\n";
    return say(text.c_str());
  }
  // A lone argument that is neither option, such as a file name, goes back to the program's own
  // handling.
  return std::nullopt;
}

}  // namespace textio
