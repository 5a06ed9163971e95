// The one-dimensional cascade of a refinable function vector with r x r matrix masks and a
// signed integer dilation d: the values every step of a run reads, and the steps in the order
// the main routine calls them. Every step that meets input it cannot use throws a RunError
// with its one-line message.
#pragma once

#include <vector>
#include <cstdint>
#include <optional>
#include <string>

#include "linecasc/exactvalues.h"
#include "linecasc/mask.h"
#include "memory/memoryplan.h"
#include "program/arguments.h"
#include "linecasc/matrixsequence.h"
#include "linecasc/stream.h"

namespace linecasc {

// The iteration the command line takes at most (the grid factor |d|^n keeps n <= 30 anyway).
inline constexpr int maxiteration = 999;

inline constexpr const char* usagetext = "Usage: linecasc multi scalmask wavmask datafile iteration <dialtion>";

// The run's options, as linecasc's command line gives them; the refusals of values no run can
// use come with the run's first step, so a caller that builds them gets the same.
struct LineOptions {
  textio::NumberArg r, n, d;
  bool dilationgiven = false;  // else d is 2, and the run says so
  std::string scalpath, wavpath, datapath;
  std::optional<std::string> phipath;  // the PhiatInt file of phi at the integers
};

// The command line argv (argc words, the program's name first): multi scalmask wavmask datafile
// iteration [dialtion [PhiatInt]]; the usage text as a RunError for a wrong count.
LineOptions parseline(int argc, char** argv);

struct LineRun {
  int r = 0;  // multiplicity
  int n = 0;  // iteration: the level of the wavelet samples
  int d = 2;  // dilation, with its sign
  int D = 2;  // |d|
  const char* scalpath = nullptr;
  const char* wavpath = nullptr;
  const char* datapath = nullptr;
  const char* phipath = nullptr;  // the PhiatInt file of phi at the integers, or none

  Mask a;  // scaling mask, La = a.length
  Mask b;  // wavelet mask, Lb = b.length

  std::vector<int> N;  // N[q]: last index of level q, for q = 1..n (N[0] unused)
  int G = 1;                            // grid factor D^(n-1) of the wavelet samples

  SampleStream stream;  // the windows of the levels and the blocks of samples
  textio::MemoryPlan memory;  // what the stream may hold, and its threads
  ExactStart exact;     // with the PhiatInt file: psi's own values (exactvalues.h)
};

// Input the run cannot use: a RunError of kind input, status -1, with the text as its message.
[[noreturn]] void badinput(const std::string& text);

// The options (which outlive the run; phi at the integers from a file or given, hasstart): the
// default dilation and its line, r, n, d and D, and the checks that r >= 1, 2 <= n <= 999,
// |d| >= 2 and that the output grid factor |d|^n fits.
void checkoptions(LineRun& run, const LineOptions& options, bool hasstart);

// Both masks, given or read from their files and echoed, with the run-parameter line and the two
// support lines.
void readscalingmask(LineRun& run, const std::optional<MaskValues>& given);
void readwaveletmask(LineRun& run, const std::optional<MaskValues>& given);

// After the run-parameter line: for d < 0, one warning line on standard error.
void warnnegativedilation(const LineRun& run);

// The level table and its lines; the storage of the sample stream planned (with beside bytes the
// sink holds next to it), and the cascade's lines (the levels themselves are computed window by window as the samples are consumed).
void buildleveltable(LineRun& run);
void plancascade(LineRun& run, double beside);

// The room on the disk, the data file with levels 2..n-1 and the samples streamed into it, and
// the closing lines.
void writedatafile(LineRun& run);

// An end of the wavelet vector's support from the two masks' bounds on that side:
// (s + (D-1) w) / (D (D-1)), numerator and denominator as exact integers, then the quotient.
double supportend(int sbound, int wbound, int D);

}  // namespace linecasc
