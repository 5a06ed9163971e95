// The values of the wavelet function vector itself from phi's values at the integers. With C_q
// the level-q coefficients of the cascade (cascade.cpp), phi(x) = sum_i C_q(i) phi(d^q x - i - s_q),
// s_q = low (d^q - 1) / (d - 1) the shift of the mask's lower bound, so the wavelet samples W
// (all r columns of w) give, at the grid points j / d^n,
//
//   psi(j / d^n) = sum over t of W(t) phi(j - S - t),     S = d^(n-1) wLow + s_(n-1),
//
// a short convolution over the integers k = j - S - t of the PhiatInt file: t increasing, and
// inside each t the components l of phi increasing, every product rounded before it is added.
// The lines are the grid points of psi's support [x0, x1] (outputs 0..lines-1 for
// j = first .. first + lines - 1, first = S + lo, lo the lowest integer of phi's support), each
// at its own abscissa j / d^n, between the zero lines at x0 and x1 of the default layout. Only
// d > 0: a negative dilation does not run the refinement equation's cascade.
#pragma once

#include <cstdint>
#include <optional>

#include "linecasc/intvaluesfile.h"
#include "memory/storage.h"

namespace linecasc {

struct LineRun;
struct BlockWork;

struct ExactStart {
  bool on = false;
  IntegerValues phi;      // phi at the integers of the file
  int supportlo = 0;      // the lowest integer of phi's support
  std::int64_t first = 0; // j of output 0
  int lines = 0;          // outputs 0..lines-1
};

// One thread's matrices W(t) for a block of outputs and the span of t it reads.
struct ExactWork {
  textio::Block W;  // r * r per t
};

// The step after the level table: with phi at the integers given, or a PhiatInt path
// (checkoptions has refused both for d < 0), the values checked against the run (their range
// within phi's support, the multiplicity) and the frame fixed; one line on standard output.
void readintvalues(LineRun& run, const std::optional<IntegerValues>& given);

// The last output index: N[n] for the default samples, lines - 1 for psi's values.
int lastline(const LineRun& run);

// A thread's storage for psi's values; bytes counted before it is allocated. Nothing without
// the file.
double exactthreadbytes(const LineRun& run);
ExactWork allocexactwork(const LineRun& run);

// psi at the outputs u0..u1 into work.w, output u at (u - u0) * r.
void exactsamples(const LineRun& run, BlockWork& work, int u0, int u1);

// The abscissa of output i: i / d^n + x0 for the default samples, j / d^n for psi's values.
double lineabscissa(const LineRun& run, std::int64_t i, double x0, int Gout);

}  // namespace linecasc
