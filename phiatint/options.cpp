/*
 * Turns the command line into an Options, or throws a textio::RunError with status -1. The first
 * word picks one of three forms, and each form checks its word count before it reads the argv
 * entries that follow. The number words then pass through the parsers further down, which keep no
 * state and can be called without an argv.
 */
#include "phiatint/options.h"

#include <cstdlib>
#include <cstring>

#include "phiatint/mask/libnames.h"
#include "program/runerror.h"

namespace phiatint {

const char* const usagetext =
    "Usage: phiatint [--matrix a b c d] scalingmask multiplicity [output]\n"
    "       phiatint --1d scalmask multi [dilation [output]]\n"
    "  Computes the values of the refinable function vector at the integer points from the\n"
    "  2-D scaling mask and writes them as a PhiatInt file to output (standard output when\n"
    "  it is absent), with a report on the mask and the Sobolev exponent. With --1d: the\n"
    "  same for a 1-D mask with the dilation (default 2), the file for linecasc. With\n"
    "  --matrix: the 2-D dilation matrix [[a, b], [c, d]] (expanding) in place of 2I.";

namespace {

[[noreturn]] void usage() { throw textio::RunError(-1, textio::Kind::usage, usagetext); }

}  // namespace

Options parse(int argc, char** argv) {
  Options o;
  // Each form's words, then its numbers in the order of the command line.
  if (argc >= 2 && std::strcmp(argv[1], "--1d") == 0) {
    // argc counts the program's name and --1d: 4 is mask and multiplicity alone, 5 adds the
    // dilation, 6 the output. An output file therefore needs the dilation written out.
    if (argc < 4 || argc > 6) usage();
    o.dims = 1;
    o.mask = argv[2];
    o.r = multiplicityof(argv[3]);
    if (argc >= 5) o.d = dilationof(argv[4]);
    if (argc == 6) o.output = argv[5];
  } else if (argc >= 2 && std::strcmp(argv[1], "--matrix") == 0) {
    if (argc < 8 || argc > 9) usage();
    o.matrix = dilationmatrixof(argv + 2);
    o.mask = argv[6];
    o.r = multiplicityof(argv[7]);
    if (argc == 9) o.output = argv[8];
  } else {
    if (argc < 3 || argc > 4) usage();
    o.mask = argv[1];
    o.r = multiplicityof(argv[2]);
    if (argc == 4) o.output = argv[3];
  }
  return o;
}

int multiplicityof(const char* text) {
  // The whole text must be the number (gridcasc takes the leading digits; a new program can
  // afford to refuse "2x"). The message is gridcasc's.
  char* end = nullptr;
  // strtol leaves end at text when it finds no digits, as for an empty string, and clamps an
  // overflowing number to the ends of long, which the range test refuses. Leading blanks and a
  // sign are accepted, so "+3" gives 3.
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 1 || v > maxmultiplicity)
    throw textio::RunError(-1, textio::Kind::argument,
                           "Bad multiplicity \"" + std::string(text) + "\": it must be an integer from 1 to " +
                               std::to_string(maxmultiplicity) + ".");
  return int(v);
}

int dilationof(const char* text) {
  // Up to 2^15 in magnitude the windows' index arithmetic stays in 32 bits.
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // Only the magnitude is tested and the sign is kept: -2 is accepted, while -1, 0 and 1 are
  // refused.
  if (end == text || *end != '\0' || std::labs(v) < 2 || std::labs(v) > 32768)
    throw textio::RunError(-1, textio::Kind::argument,
                           "Bad dilation \"" + std::string(text) + "\": it must be an integer from 2 to 32768 in magnitude.");
  return int(v);
}

DilationMatrix dilationmatrixof(const char* const entries[4]) {
  DilationMatrix M{};
  for (int i = 0; i < 4; ++i) {
    const char* text = entries[i];
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || std::labs(v) > 32768)
      throw textio::RunError(-1, textio::Kind::argument,
                             "Bad dilation matrix entry \"" + std::string(text) + "\": it must be an integer up to 32768 in magnitude.");
    M[std::size_t(i)] = v;
  }
  // Entries of 0 or 1 are fine as long as the whole matrix expands: 0 2 1 0 has eigenvalues of
  // modulus sqrt(2), about 1.414, and passes, while 1 0 0 2 has the eigenvalue 1 and is refused.
  if (!expanding(M))
    throw textio::RunError(-1, textio::Kind::argument,
                           "Bad dilation matrix [[" + std::to_string(M[0]) + ", " + std::to_string(M[1]) + "], [" +
                               std::to_string(M[2]) + ", " + std::to_string(M[3]) +
                               "]]: every eigenvalue must have modulus above 1.");
  return M;
}

}  // namespace phiatint
